// The SAF-T catalogue as compiled in: its counts, and the rules its transcription must keep.

#include "decl/config_tables.h"
#include "saft/saft_catalogue.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(SaftCatalogue, HoldsTheTablesDictionaryTypesTreeAndProgressTables) {
    EXPECT_EQ(SaftTables().size(), 61u);
    EXPECT_EQ(SaftTableCount, 61);
    EXPECT_EQ(SaftColumnCount(), 467);
    EXPECT_EQ(SaftTypes().size(), 18u);
    EXPECT_EQ(SaftTree().size(), 20u);
    EXPECT_EQ(SaftProgressTables().size(), 12);

    int detailTables = 0;
    QSet<QString> names;
    for (const TSaftTableDef &table : SaftTables()) {
        names.insert(table.Name.toString());
        ASSERT_FALSE(table.Columns.empty());
        EXPECT_EQ(table.KeyName(), QStringLiteral("COD") + table.Name.toString()) << qPrintable(table.Name.toString());
        EXPECT_EQ(table.Columns.front().Type, u"NUMBER(20)");
        if (table.Columns.size() > 1 && table.Columns[1].Column == u"CODSAF_MASTER") {
            ++detailTables;
            EXPECT_EQ(table.Columns[1].Vizibil, 0);
        }
    }
    EXPECT_EQ(names.size(), 61);
    EXPECT_EQ(detailTables, 17);
    EXPECT_NE(FindSaftTable(u"SAF_EXTRAORDINARYDEPRECIATIONSFORPERIOD"), nullptr);
    EXPECT_EQ(SaftTableDef(saft_EXTRAORDINARYDEPRECIATIONsFORPERIOD).Name, u"SAF_EXTRAORDINARYDEPRECIATIONSFORPERIOD");
    EXPECT_EQ(SaftTableDef(saft_CUSTOMER).PartnerIndex, u"CUSTOMERID;ACCOUNTID");
    EXPECT_EQ(SaftTableDef(saft_SUPPLIER).PartnerIndex, u"SUPPLIERID;ACCOUNTID");
}

// Every column is named as its dictionary name in upper case, every type name has a line in
// the types text, and only the known columns stay out of the file.
TEST(SaftCatalogue, ColumnsMatchTheirDictionaryRows) {
    QSet<QString> typeNames;
    for (const TSaftType &type : SaftTypes())
        typeNames.insert(type.Name.toString().toUpper());
    QStringList hidden;
    for (const TSaftTableDef &table : SaftTables()) {
        for (const TSaftColumn &column : table.Columns) {
            const QString where = table.Name.toString() + u'.' + column.Column.toString();
            EXPECT_TRUE(typeNames.contains(column.Type.toString())) << qPrintable(where);
            if (where != u"SAF_ADDRESS.NUMBERX" && where != u"SAF_VALUATIONS.CODSAF_VALUATIONS") {
                EXPECT_EQ(column.Name.toString().toUpper(), column.Column.toString()) << qPrintable(where);
            }
            if (column.Vizibil == 0 && column.Column != u"CODSAF_MASTER")
                hidden << where;
        }
    }
    EXPECT_EQ(hidden, QStringList({"SAF_SELECTIONCRITERIA.SELECTIONSTARTDATE", "SAF_SELECTIONCRITERIA.SELECTIONENDDATE",
                                   "SAF_BANKACCOUNT.BANKACCOUNTNUMBER", "SAF_BANKACCOUNT.BANKACCOUNTNAME"}));
}

TEST(SaftCatalogue, ElementNamesAreTheSchemas) {
    // The invoice line writes the schema's UOMToUOMBaseConversionFactor, like the product.
    for (const TSaftTable table : {saft_PRODUCT, saft_PHYSICALSTOCKENTRY, saft_INVOICELINE}) {
        const auto &columns = SaftTableDef(table).Columns;
        const auto factor = std::find_if(columns.begin(), columns.end(), [](const TSaftColumn &c) {
            return c.Column == u"UOMTOUOMBASECONVERSIONFACTOR";
        });
        ASSERT_NE(factor, columns.end());
        EXPECT_EQ(factor->Name, u"UOMToUOMBaseConversionFactor");
    }
}

TEST(SaftCatalogue, TypesTextParsesIntoTheTypesTable) {
    const std::vector<TTypeLine> lines = ParseTypesText(SaftTypesText());
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(SaftTypesText().count(u'\r'), 17);
    EXPECT_FALSE(SaftTypesText().contains(u'\n'));

    const TTypeLine &number = lines[0];
    EXPECT_EQ(number.TipDECL, u"NUMBER(20)");
    EXPECT_EQ(number.Size, 20);
    EXPECT_EQ(number.TipFD, u"ftFmtBcd");
    EXPECT_EQ(number.TipORA, u"Number(20)");
    EXPECT_EQ(number.Format, u"###0.##");
    EXPECT_EQ(lines[2].TipDECL, u"SAFMONETARYTYPE");
    EXPECT_EQ(lines[6].Format, u"");
    EXPECT_EQ(lines[10].Size, 255);
    EXPECT_EQ(lines[10].TipORA, u"Varchar2(256)");
    // A time is written as xs:time reads it.
    EXPECT_EQ(lines[15].TipDECL, u"TIME");
    EXPECT_EQ(lines[15].Format, u"hh:nn:ss");
    EXPECT_EQ(lines[17].TipDECL, u"SAFBASERATE");
}

TEST(SaftCatalogue, TypeNamesMakeTheirColumns) {
    struct Case {
        const char16_t *type;
        TFieldType field;
        int size;
    };
    for (const Case &c : {Case{u"NUMBER(20)", TFieldType::ftFMTBcd, 0}, Case{u"NONNEGATIVEINTEGER", TFieldType::ftFMTBcd, 0},
                          Case{u"SAFMONETARYTYPE", TFieldType::ftFloat, 0}, Case{u"SAFBASERATE", TFieldType::ftFloat, 0},
                          Case{u"SAFCODETYPE", TFieldType::ftString, 9}, Case{u"SAFLONGTEXTTYPE", TFieldType::ftString, 255},
                          Case{u"ISOCURRENCYCODE", TFieldType::ftString, 3}, Case{u"ANYURI", TFieldType::ftString, 100},
                          Case{u"DATE", TFieldType::ftDateTime, 0}, Case{u"TIME", TFieldType::ftDateTime, 0}}) {
        const TSaftColumnType made = SaftColumnTypeOf(QStringView(c.type));
        EXPECT_EQ(made.Type, c.field) << qPrintable(QString::fromUtf16(c.type));
        EXPECT_EQ(made.Size, c.size) << qPrintable(QString::fromUtf16(c.type));
    }
}

TEST(SaftCatalogue, TreeHasTheFourSectionsAndTheirNodes) {
    const auto &tree = SaftTree();
    EXPECT_EQ(tree[0].Tag, 100);
    EXPECT_EQ(tree[0].Element, u"HEADER");
    EXPECT_EQ(tree[1].Element, u"?");
    EXPECT_EQ(tree[3].Nume, u"SourceDocuments");
    EXPECT_EQ(tree[12].Nume, u"PhysicalStock");
    EXPECT_EQ(tree[12].TagParinte, 101);
    EXPECT_EQ(tree[19].Alias, u"Tranzactii cu active");
    for (const TDECLRec &node : tree) {
        EXPECT_EQ(node.NewCode, 0);
        EXPECT_FALSE(node.Skip);
        if (node.Element != u"?") {
            EXPECT_NE(FindSaftTable(QString(QStringLiteral("SAF_") + node.Element)), nullptr) << qPrintable(node.Element);
        }
    }
}
