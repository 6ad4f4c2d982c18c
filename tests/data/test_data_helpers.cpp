// The data-set helpers: post or edit only when needed, client-side sort indexes with their
// null order, and the nearest match of a typed text on a table loaded from a table file.

#include "data/data_helpers.h"
#include "platform/data/memtable.h"
#include "platform/rtl/format_settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using enum TFieldType;

class DataHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRunFormatSettings();
        t.FieldDefs().Add("COD", ftLargeint);
        t.FieldDefs().Add("DEN", ftString, 40);
        t.FieldDefs().Add("VAL", ftInteger);
        t.CreateDataSet();
        // Codes above 32 bits and a null VAL on Banane drive the 64-bit search and the null
        // ordering below; the rows are added out of order so sorting shows.
        t.AppendRecord({5000000003LL, "Mere", 3});
        t.AppendRecord({5000000001LL, "Banane", TValue()});
        t.AppendRecord({5000000002LL, "Caise", 1});
    }
    QStringList Names() {
        QStringList names;
        for (t.First(); !t.Eof(); t.Next())
            names << t.FieldByName("DEN")->AsString();
        return names;
    }
    TFDMemTable t;
};

TEST_F(DataHelpersTest, PostAndEditOnlyWhenNeeded) {
    // In browse state PostIfEditing does nothing, and EnsureDataSetEdit then puts the table into
    // edit.
    PostIfEditing(&t);
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    EnsureDataSetEdit(&t);
    EXPECT_EQ(t.State(), TDataSetState::dsEdit);
    t.FieldByName("VAL")->SetAsInteger(9);
    EnsureDataSetEdit(&t);
    EXPECT_EQ(t.FieldByName("VAL")->AsInteger(), 9) << "an editing record is left as it is";
    PostIfEditing(&t);
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    t.Append();
    EnsureDataSetEdit(&t);
    EXPECT_EQ(t.State(), TDataSetState::dsInsert);
    t.Cancel();
    // A null data set is accepted.
    PostIfEditing(nullptr);
}

TEST_F(DataHelpersTest, SortByFieldMakesItsIndexOnce) {
    // False while no index exists yet; SortByField then creates and selects one named field plus
    // __IdxA ascending, or __IdxD descending.
    EXPECT_FALSE(EnsureFieldIndex(&t, "DEN", false, false));
    SortByField(&t, "DEN", false);
    EXPECT_EQ(t.IndexName(), QStringLiteral("DEN__IdxA"));
    EXPECT_EQ(Names(), QStringList({"Banane", "Caise", "Mere"}));
    EXPECT_TRUE(EnsureFieldIndex(&t, "den", false, false)) << "found without regard to case";
    const int indexes = t.IndexDefs().Count();
    SortByField(&t, "DEN", false);
    EXPECT_EQ(t.IndexDefs().Count(), indexes) << "made once";

    SortByField(&t, "VAL", false);
    // Banane's null VAL sorts before 1 and 3 ascending and after them descending.
    EXPECT_EQ(Names(), QStringList({"Banane", "Caise", "Mere"})) << "nulls first ascending";
    SortByField(&t, "VAL", true);
    EXPECT_EQ(t.IndexName(), QStringLiteral("VAL__IdxD"));
    EXPECT_EQ(Names(), QStringList({"Mere", "Caise", "Banane"})) << "nulls last descending";
    SortByField(&t, "NUEXISTA", false);
    EXPECT_EQ(t.IndexName(), QStringLiteral("VAL__IdxD")) << "an unknown field changes nothing";
}

TEST_F(DataHelpersTest, FindNearestTextOnATableFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ART.FDS"));
    // The table is saved and read back, so the search runs on a loaded copy rather than the table
    // built in memory.
    t.SaveToFile(file);
    TFDMemTable loaded;
    loaded.LoadFromFile(file);
    SortByField(&loaded, "DEN", false);
    // "Cai" is no full value; the nearest row at or after it is Caise.
    FindNearestText(&loaded, QStringLiteral("Cai"));
    EXPECT_EQ(loaded.FieldByName("DEN")->AsString(), QStringLiteral("Caise"));
    FindNearestText(&loaded, QStringLiteral("Z"));
    EXPECT_EQ(loaded.FieldByName("DEN")->AsString(), QStringLiteral("Mere")) << "past the end: the last row";
    SortByField(&loaded, "COD", false);
    FindNearestText(&loaded, QStringLiteral("5000000002"));
    EXPECT_EQ(loaded.FieldByName("DEN")->AsString(), QStringLiteral("Caise")) << "64-bit codes";
    // Text that is no number, on a COD sort, leaves the position where it was.
    FindNearestText(&loaded, QStringLiteral("nu e numar"));
    EXPECT_EQ(loaded.FieldByName("DEN")->AsString(), QStringLiteral("Caise")) << "errors are swallowed";
    // A null table is accepted and does nothing.
    FindNearestText(nullptr, QStringLiteral("x"));
}

}  // namespace
