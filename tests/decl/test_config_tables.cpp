// The configuration tables: the types text, the four tables as the writer looks them up, the
// files for the structure viewer and their rebuilding.

#include "decl/config_tables.h"
#include "decl/test_kind.h"
#include "platform/data/field.h"
#include "platform/rtl/convert_error.h"

#include <QFile>
#include <gtest/gtest.h>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

TEST(TypesText, LinesAndFields) {
    const auto lines = ParseTypesText(
        "/Number(20)          //   20    //  ftFmtBcd  // Number(20)     //  ###0.##        /\r"
        "/SAFmonetaryType//18//ftFloat//Number(18,2)//###0.##/\n"
        "\r\n"
        "/SAFcodeType // 9 // ftString // Varchar2(9) //   /\r\n"
        "/Time // 8 // ftDateTime // Date // HH24:MIN /");
    ASSERT_EQ(lines.size(), 4u) << "an empty line is no type";
    EXPECT_EQ(lines[0].TipDECL, "NUMBER(20)");
    EXPECT_EQ(lines[0].Size, 20);
    EXPECT_EQ(lines[0].TipFD, "ftFmtBcd");
    EXPECT_EQ(lines[0].TipORA, "Number(20)");
    EXPECT_EQ(lines[0].Format, "###0.##");
    EXPECT_EQ(lines[1].TipDECL, "SAFMONETARYTYPE");
    EXPECT_EQ(lines[2].Format, "");
    EXPECT_EQ(lines[3].Size, 8);
    EXPECT_EQ(lines[3].Format, "HH24:MIN");

    EXPECT_THROW(ParseTypesText("/X // 1.5 // ftFloat // N // 0 /"), EConvertError);
    EXPECT_THROW(ParseTypesText("/X //  // ftFloat // N // 0 /"), EConvertError);
    EXPECT_TRUE(ParseTypesText("").empty());
}

TEST(TypesText, FieldTypeCodesCompareWithCase) {
    using enum TFieldType;
    const std::pair<const char *, TFieldType> cases[] = {
        {"ftBcd", ftBCD},           {"ftFmtBcd", ftFMTBcd},       {"ftFloat", ftFloat},
        {"ftString", ftString},     {"ftMemo", ftMemo},           {"ftDateTime", ftDateTime},
        {"ftTimeStamp", ftTimeStamp}, {"ftfloat", ftUnknown},     {"ftBCD", ftUnknown},
        {"ftInteger", ftUnknown},   {"", ftUnknown},
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(FtTipOf(name), type) << name;
    EXPECT_EQ(static_cast<int>(FtTipOf("ftFmtBcd")), 37);
    EXPECT_EQ(static_cast<int>(FtTipOf("ftTimeStamp")), 36);
}

class ConfigTables : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.IsValid());
        kind = scratch.MakeKind();
    }
    QString DataFile(const char *what) const { return scratch.DataDir() + "/TST_" + what + ".FDS"; }

    TDeclScratch scratch;
    std::unique_ptr<TTestKindFDSObj> kind;
};

TEST_F(ConfigTables, TypesAreLookedUpByUpperCaseName) {
    TFDMemTable &types = *kind->TblTypes;
    EXPECT_EQ(types.IndexName(), "TipDECL");
    EXPECT_EQ(types.RecordCount(), 8);
    ASSERT_TRUE(types.FindKey({"TSTMEMOTYPE"}));
    EXPECT_EQ(types.FieldByName("Size")->AsInteger(), 300);
    EXPECT_EQ(types.FieldByName("ftTip")->AsInteger(), 16);
    ASSERT_TRUE(types.FindKey({"TIMESTAMP"}));
    EXPECT_EQ(types.FieldByName("Format")->AsString(), "YYYY-MM-DD hh:nn:ss");
    EXPECT_EQ(types.FieldByName("ftTip")->AsInteger(), 36);
    EXPECT_FALSE(types.FindKey({"TSTmemoType"}));
}

TEST_F(ConfigTables, TreeHoldsEveryNodeInOrder) {
    TFDMemTable &tree = *kind->TblTree;
    EXPECT_EQ(ColumnTexts(tree, "Tag"), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(ColumnTexts(tree, "TagParinte"), (QStringList{"0", "0", "2", "2", "0", "-7", "6"}));
    tree.First();
    tree.Next();
    EXPECT_EQ(tree.FieldByName("Element")->AsString(), "?") << "a grouping node is stored like any other";
    EXPECT_EQ(tree.FieldByName("Nod")->AsString(), "?");
    EXPECT_EQ(tree.FieldByName("Alias")->AsString(), "Fisiere master");

    TFDMemTable saved;
    saved.LoadFromFile(DataFile("Tree"));
    EXPECT_EQ(ColumnTexts(saved, "Nume"), ColumnTexts(tree, "Nume"));
}

TEST_F(ConfigTables, DictionaryAndCommentsAreKeyedForTheWriter) {
    TFDMemTable &fields = *kind->TblFields;
    EXPECT_EQ(fields.IndexName(), "FLD");
    ASSERT_TRUE(fields.FindKey({"TST_HEADER.TST_PARTY.NAME"}));
    EXPECT_EQ(fields.FieldByName("Nume")->AsString(), "RegistrationName");
    ASSERT_TRUE(fields.FindKey({"TST_LINE.CODTST_MASTER"}));
    EXPECT_EQ(fields.FieldByName("Vizibil")->AsInteger(), 0);
    EXPECT_EQ(fields.FieldByName("Oblig")->AsInteger(), 1);

    TFDMemTable &comments = *kind->TblComments;
    EXPECT_EQ(comments.IndexName(), "FLD");
    ASSERT_TRUE(comments.FindKey({"TST_HEADER.TST_LINE.", "AMOUNT", 1}));
    EXPECT_EQ(comments.FieldByName("Coment")->AsString(), "BT-999");
    ASSERT_TRUE(comments.FindKey({"TST_HEADER.TST_LINE.", "AMOUNT", 0}));
    EXPECT_EQ(comments.FieldByName("Coment")->AsString(), "BT-131");
    comments.SetIndexName("COMENT");
    EXPECT_EQ(ColumnTexts(comments, "Coment"), (QStringList{"BT-1", "BT-131", "BT-2", "BT-999"}));
    comments.SetIndexName("ActivTBLFLD");
    EXPECT_EQ(ColumnTexts(comments, "Fld").first(), "DOCID");

    TFDMemTable saved;
    saved.LoadFromFile(DataFile("Fields"));
    EXPECT_EQ(saved.RecordCount(), fields.RecordCount());
    EXPECT_EQ(saved.IndexName(), "FLD");
}

TEST_F(ConfigTables, FieldsAndCommentsAreSavedOnlyWhenAsked) {
    QFile::remove(DataFile("Fields"));
    QFile::remove(DataFile("Comments"));
    auto fields = kind->DoMakeFields(false);
    auto comments = kind->DoMakeComments(false);
    EXPECT_GT(fields->RecordCount(), 0);
    EXPECT_GT(comments->RecordCount(), 0);
    EXPECT_FALSE(QFile::exists(DataFile("Fields")));
    EXPECT_FALSE(QFile::exists(DataFile("Comments")));
}

TEST_F(ConfigTables, ReloadConfigRebuildsTreeTypesAndFieldsOnly) {
    const TFDMemTable *comments = kind->TblComments.get();
    kind->TblFields->EmptyDataSet();
    kind->DECLNivel[1].Alias = "changed";
    QFile::remove(DataFile("Types"));

    kind->ReloadConfig();
    EXPECT_EQ(kind->TblComments.get(), comments);
    EXPECT_GT(kind->TblFields->RecordCount(), 30);
    kind->TblTree->First();
    EXPECT_EQ(kind->TblTree->FieldByName("Alias")->AsString(), "Antet") << "the kind copies its nodes anew";
    EXPECT_TRUE(QFile::exists(DataFile("Types")));
}

TEST_F(ConfigTables, DefinitionsClearWhatWasThere) {
    TFDMemTable table;
    table.FieldDefs().Add("OLD", TFieldType::ftInteger);
    table.CreateDataSet();
    table.AddIndex("OLD", "OLD");
    table.AppendRecord({1});
    DefineTypesTable(table);
    EXPECT_EQ(table.FieldNames(), (QStringList{"TipDECL", "Size", "TipFD", "TipORA", "Format", "ftTip"}));
    EXPECT_EQ(table.IndexDefs().Count(), 1);
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.FieldByName("TipORA")->Size(), 15);
}

}  // namespace
