// The e-Factura catalogue as compiled in: its counts, and that its parts agree with one
// another (every type key is a type, every business term names a column of its table, every
// index orders by columns of its table), which is where a transcription slip shows.

#include "decl/config_tables.h"
#include "efactura/efactura_catalogue.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

const TEFactCatalogue &C() { return EFactCatalogue(); }

int ColumnCount() {
    int count = 0;
    for (const TEFTableDef &table : C().Tables)
        count += static_cast<int>(table.Columns.size());
    return count;
}

bool HasColumn(const TEFTableDef &table, const QString &column) {
    for (const TEFColumnDef &c : table.Columns)
        if (c.Column == column)
            return true;
    return false;
}

}  // namespace

TEST(EFactCatalogue, HoldsTheDocumentedCounts) {
    EXPECT_EQ(C().Tables.size(), 55u);
    EXPECT_EQ(ColumnCount(), 252);
    EXPECT_EQ(C().Fields.size(), 256u);  // one row per column and four path rows
    EXPECT_EQ(C().Types.size(), 21u);
    EXPECT_EQ(C().Terms.size(), 204u);
    EXPECT_EQ(C().Tree.size(), 22u);
    EXPECT_EQ(C().Tables.front().Name, "EF_HEADER");
    EXPECT_EQ(C().Tables.back().Name, "EF_PRICE");
}

TEST(EFactCatalogue, TablesAreLoadedCustomerBeforeSupplierAndEachHasOneActiveIndexOnItsColumns) {
    QStringList names;
    for (const TEFTableDef &table : C().Tables) {
        names << table.Name;
        EXPECT_EQ(table.Columns.front().Column, QStringLiteral("CODEF_") + table.Name.mid(3)) << table.Name.toStdString();
        int active = 0;
        for (const TEFIndexDef &index : table.Indexes) {
            active += index.Active ? 1 : 0;
            for (const QString &field : index.Fields.split(u';'))
                EXPECT_TRUE(HasColumn(table, field)) << table.Name.toStdString() << " " << field.toStdString();
        }
        EXPECT_EQ(active, 1) << table.Name.toStdString();
    }
    EXPECT_LT(names.indexOf(u"EF_ACCOUNTINGCUSTOMERPARTY"), names.indexOf(u"EF_ACCOUNTINGSUPPLIERPARTY"));
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 55);

    const TEFTableDef *taxCategory = C().Table(QStringLiteral("EF_TAXCATEGORY"));
    ASSERT_NE(taxCategory, nullptr);
    ASSERT_EQ(taxCategory->Indexes.size(), 2u);
    EXPECT_EQ(taxCategory->Indexes[1].Name, "PERCENT");
    EXPECT_EQ(taxCategory->Indexes[1].Fields, "PERCENT;TAXEXEMPTIONREASON");
    EXPECT_TRUE(taxCategory->Indexes[1].Active);
    EXPECT_EQ(C().Table(QStringLiteral("EF_PRICE"))->Indexes[0].ColumnPosition, 0);
}

TEST(EFactCatalogue, ColumnsKeepTheirCreatedTypesAndSizes) {
    struct TCase {
        const char *table, *column;
        TFieldType type;
        int size;
        const char *typeKey, *element;
    } cases[] = {
        {"EF_HEADER", "NOTE", TFieldType::ftMemo, 1000, "VARCHAR2(300)", "Note"},
        {"EF_HEADER", "ISSUEDATE", TFieldType::ftDateTime, 0, "DATE", "IssueDate"},
        {"EF_ITEM", "DESCRIPTION", TFieldType::ftString, 300, "VARCHAR2(200)", "Description"},
        {"EF_ATTACHMENT", "0_EMBEDDEDDOCUMENTBINARYOBJECT", TFieldType::ftString, 200, "VARCHAR2(200)",
         "0_EmbeddedDocumentBinaryObject"},
        {"EF_CREDITNOTELINE", "CODEF_CREDITNOTELINE", TFieldType::ftFMTBcd, 0, "NUMBER(20)", "CodEF_CreditNote"},
        {"EF_INVOICELINE", "0_INVOICEDQUANTITY", TFieldType::ftFMTBcd, 0, "NUMBER(22,8)", "0_InvoicedQuantity"},
    };
    for (const TCase &c : cases) {
        const TEFTableDef *table = C().Table(QString::fromLatin1(c.table));
        ASSERT_NE(table, nullptr) << c.table;
        const auto column = std::find_if(table->Columns.begin(), table->Columns.end(),
                                          [&](const TEFColumnDef &d) { return d.Column == QLatin1String(c.column); });
        ASSERT_NE(column, table->Columns.end()) << c.column;
        EXPECT_EQ(column->Type, c.type) << c.column;
        EXPECT_EQ(column->Size, c.size) << c.column;
        EXPECT_EQ(column->TypeKey, c.typeKey) << c.column;
        EXPECT_EQ(column->Element, c.element) << c.column;
    }
}

TEST(EFactCatalogue, DictionaryKeysAreUniqueAndEveryTypeKeyIsAType) {
    QSet<QString> types;
    for (const TTypeLine &line : ParseTypesText(EFactTypesText()))
        types.insert(line.TipDECL);
    QSet<QString> keys;
    int hidden = 0;
    for (const TEFFieldRow &row : C().Fields) {
        EXPECT_TRUE(types.contains(row.Tip)) << row.Fld.toStdString() << " " << row.Tip.toStdString();
        EXPECT_FALSE(keys.contains(row.Fld)) << row.Fld.toStdString();
        keys.insert(row.Fld);
        if (row.Vizibil == 0) {
            ++hidden;
            EXPECT_TRUE(row.Fld.endsWith(u".CODEF_MASTER")) << row.Fld.toStdString();
        }
    }
    EXPECT_EQ(hidden, 4);
    EXPECT_TRUE(keys.contains(QStringLiteral("EF_CREDITNOTELINE.EF_PRICE.EF_ALLOWANCECHARGE.CODEF_TAXCATEGORY")));
}

TEST(EFactCatalogue, TypesTextParsesIntoTheTwentyOneTypes) {
    const std::vector<TTypeLine> lines = ParseTypesText(EFactTypesText());
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0].TipDECL, "DATE");
    EXPECT_EQ(lines[0].Size, 10);
    EXPECT_EQ(lines[0].Format, "YYYY-MM-DD");
    EXPECT_EQ(FtTipOf(lines[0].TipFD), TFieldType::ftDateTime);
    EXPECT_EQ(lines[8].TipDECL, "NUMBER(22,8)");
    EXPECT_EQ(lines[8].Format, "###0.######");
    EXPECT_EQ(lines[11].TipDECL, "VARCHAR2(1000)");
    EXPECT_EQ(FtTipOf(lines[11].TipFD), TFieldType::ftMemo);
    EXPECT_EQ(lines[11].Format, "");
    EXPECT_FALSE(EFactTypesText().contains(u'\n'));
}

TEST(EFactCatalogue, EveryBusinessTermNamesAColumnOfTheLastTableOfItsPath) {
    int lineRows = 0;
    for (const TEFTermRow &row : C().Terms) {
        ASSERT_TRUE(row.Tbl.endsWith(u'.')) << row.Tbl.toStdString();
        const QStringList path = row.Tbl.chopped(1).split(u'.');
        for (const QString &table : path)
            EXPECT_NE(C().Table(table), nullptr) << row.Tbl.toStdString();
        const TEFTableDef *last = C().Table(path.back());
        ASSERT_NE(last, nullptr);
        // The map names the additional document's identifier "ID" where its column is "0_ID".
        const bool asGiven = row.Tbl == u"EF_ADDITIONALDOCUMENTREFERENCE." && row.Fld == u"ID";
        EXPECT_TRUE(HasColumn(*last, row.Fld) || asGiven) << row.Tbl.toStdString() << row.Fld.toStdString();
        EXPECT_TRUE(row.Coment.startsWith(u"BT-")) << row.Coment.toStdString();
        EXPECT_EQ(row.Linii, row.Tbl.startsWith(u"EF_INVOICELINE.") ? 1 : 0);
        lineRows += row.Linii;
        EXPECT_FALSE(row.Tbl.contains(u"EF_CREDITNOTELINE"));
    }
    EXPECT_GT(lineRows, 0);
}
