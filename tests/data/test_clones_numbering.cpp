// The table's two clones across a refresh, and the numbering of a detail's rows.

#include "data/auto_numbering.h"
#include "data/table_clones.h"

#include <gtest/gtest.h>

namespace {

using enum TFieldType;

class ClonesTest : public ::testing::Test {
protected:
    // Three rows in natural order Alfa, Beta, Gama, all with NR 0, plus a descending DEN index
    // that tests select by name; under that index the order is Gama, Beta, Alfa.
    void SetUp() override {
        t.FieldDefs().Add("COD", ftLargeint);
        t.FieldDefs().Add("DEN", ftString, 20);
        t.FieldDefs().Add("NR", ftInteger);
        t.CreateDataSet();
        t.AddIndex("DEN", "DEN", ixDescending);
        t.AppendRecord({1LL, "Alfa", 0});
        t.AppendRecord({2LL, "Beta", 0});
        t.AppendRecord({3LL, "Gama", 0});
    }
    TFDMemTable t;
};

TEST_F(ClonesTest, AClonePlacesItselfLikeTheTable) {
    t.SetIndexName("DEN");
    t.First();
    t.Next();  // Beta
    // Clones are made lazily: HasClone stays false until Clone is first called, and the clone
    // starts on the table's row and index.
    TQuorTableClones clones(&t);
    EXPECT_FALSE(clones.HasClone());
    TFDMemTable *clone = clones.Clone();
    EXPECT_EQ(clones.Clone(), clone) << "made once";
    EXPECT_EQ(clone->FieldByName("DEN")->AsString(), QStringLiteral("Beta"));
    EXPECT_EQ(clone->IndexName(), QStringLiteral("DEN"));
    EXPECT_TRUE(clone->CachedUpdates());
    int inserted = 0;
    // The handler checks that it is given the clone; appending and cancelling on both clones then
    // shows that Clone1 does not fire it.
    clones.OnCloneAfterInsert = [&](TDataSet *dataSet) {
        EXPECT_EQ(dataSet, clone);
        ++inserted;
    };
    clone->Append();
    clone->Cancel();
    clones.Clone1()->Append();
    clones.Clone1()->Cancel();
    EXPECT_EQ(inserted, 1) << "only Clone raises the after-insert event";
}

TEST_F(ClonesTest, ARefreshKeepsTheClonesFilterAndIndex) {
    TQuorTableClones clones(&t);
    TFDMemTable *clone = clones.Clone();
    clone->SetIndexName("DEN");
    clone->SetFilter(QStringLiteral("COD > 1"));
    clone->SetFiltered(true);
    // The state is saved before the clone is released, as around a refresh, and restored after
    // RealocaClone makes it again; the restored clone keeps COD > 1 in descending DEN order, so
    // the new Delta row appears between Gama and Beta.
    clones.SaveStateClone();
    clones.ReleaseClone();
    EXPECT_FALSE(clones.HasClone());
    t.AppendRecord({4LL, "Delta", 0});  // the refresh
    clones.RealocaClone();
    clones.RestoreStateClone();
    ASSERT_TRUE(clones.HasClone());
    EXPECT_FALSE(clones.HasClone1()) << "a clone that did not exist is not made";
    clone = clones.Clone();
    EXPECT_TRUE(clone->Filtered());
    EXPECT_EQ(clone->Filter(), QStringLiteral("COD > 1"));
    EXPECT_EQ(clone->IndexName(), QStringLiteral("DEN"));
    QStringList names;
    for (clone->First(); !clone->Eof(); clone->Next())
        names << clone->FieldByName("DEN")->AsString();
    EXPECT_EQ(names, QStringList({"Gama", "Delta", "Beta"}));
}

TEST_F(ClonesTest, RowsAreNumberedInNaturalOrderKeepingTheUserOnHisRow) {
    t.SetIndexName("DEN");
    t.First();  // Gama, the third row
    // Numbers follow the natural order (Alfa 1, Beta 2, Gama 3) even while the table is browsed
    // under DEN, and the lower-case field name still matches NR.
    RenumberRows(t, QStringLiteral("nr"));
    EXPECT_EQ(t.FieldByName("DEN")->AsString(), QStringLiteral("Gama"));
    EXPECT_EQ(t.IndexName(), QStringLiteral("DEN"));
    QStringList numbered;
    for (t.First(); !t.Eof(); t.Next())
        numbered << t.FieldByName("DEN")->AsString() + u'=' + t.FieldByName("NR")->AsString();
    EXPECT_EQ(numbered, QStringList({"Gama=3", "Beta=2", "Alfa=1"}));
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);

    // Gama gets 99 so the next call shows whether anything was renumbered.
    t.First();
    t.Edit();
    t.FieldByName("NR")->SetAsInteger(99);
    t.Post();
    RenumberRows(t, QStringLiteral("AUTONUMBERING"));
    t.First();
    EXPECT_EQ(t.FieldByName("NR")->AsInteger(), 99) << "the default name renumbers nothing";
    // RenumbersRows answers false both for an empty name and for a name that matches no field.
    EXPECT_FALSE(RenumbersRows(t, QString()));
    EXPECT_FALSE(RenumbersRows(t, QStringLiteral("NUEXISTA")));
}

TEST_F(ClonesTest, NumberingSettingsChangeOnlyWhileClosed) {
    TAutoNumberingSettings settings;
    // While the table is open, both setters are ignored and the defaults stay: false and
    // "AutoNumbering".
    settings.SetAutoNumbering(true, t);
    settings.SetAutoNumberingFieldName(QStringLiteral("NR"), t);
    EXPECT_FALSE(settings.AutoNumbering);
    EXPECT_EQ(settings.AutoNumberingFieldName, QStringLiteral("AutoNumbering"));
    t.Close();
    settings.SetAutoNumbering(true, t);
    settings.SetAutoNumberingFieldName(QString(), t);
    EXPECT_EQ(settings.AutoNumberingFieldName, QStringLiteral("AutoNumbering")) << "an empty name is ignored";
    settings.SetAutoNumberingFieldName(QStringLiteral("NR"), t);
    EXPECT_TRUE(settings.AutoNumbering);
    EXPECT_EQ(settings.AutoNumberingFieldName, QStringLiteral("NR"));
}

}  // namespace
