// The e-Transport catalogue: columns per table and version, dictionary rows, types text.

#include "decl/config_tables.h"
#include "etransport/catalogue.h"
#include "etransport_scratch.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(ETransportCatalogue, ColumnsOfEachTablePerVersion) {
    struct Case {
        const char *table;
        const char *index;
        int v1, v2;
    };
    // In loading order.
    const Case cases[] = {
        {"TR_LOCSTARTTRASEURUTIER", "CODTR_LOCSTARTTRASEURUTIER", 4, 4},
        {"TR_LOCFINALTRASEURUTIER", "CODTR_LOCFINALTRASEURUTIER", 4, 4},
        {"TR_LOCATIE", "CODTR_LOCATIE", 12, 12},
        {"TR_HEADER", "CODTR_HEADER", 8, 15},
        {"TR_NOTIFICARE", "CODTR_NOTIFICARE", 43, 21},
        {"TR_BUNURITRANSPORTATE", "CODTR_MASTER", 13, 13},
        {"TR_DOCUMENTETRANSPORT", "CODTR_MASTER", 7, 7},
        {"TR_NOTIFICAREANTERIOARA", "CODTR_MASTER", 6, 6},
    };
    ASSERT_EQ(TRTables().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TTRTable &t = TRTables()[i];
        EXPECT_STREQ(t.Name, cases[i].table);
        EXPECT_STREQ(t.Index, cases[i].index);
        EXPECT_EQ(t.ColumnsOf(1).size(), static_cast<std::size_t>(cases[i].v1)) << t.Name;
        EXPECT_EQ(t.ColumnsOf(2).size(), static_cast<std::size_t>(cases[i].v2)) << t.Name;
        // The first column is the key, and the index orders by a column the table has.
        for (const int version : {1, 2}) {
            const auto columns = t.ColumnsOf(version);
            EXPECT_EQ(QString::fromLatin1(columns.front()->Column), QStringLiteral("COD") + t.Name);
            EXPECT_TRUE(std::any_of(columns.begin(), columns.end(),
                                    [&t](const TTRColumn *c) { return QLatin1String(c->Column) == QLatin1String(t.Index); }));
        }
    }
}

TEST(ETransportCatalogue, DictionaryRowsPerVersion) {
    for (const auto &[version, rows] : {std::pair{1, 97}, std::pair{2, 82}}) {
        TFDMemTable fields;
        DefineFieldsTable(fields);
        AppendTRFieldsRecords(fields, version);
        EXPECT_EQ(fields.RecordCount(), rows) << "version " << version;
        // Every type the dictionary names is in the types text.
        const auto types = ParseTypesText(TRTypesString());
        QSet<QString> known;
        for (const TTypeLine &t : types)
            known.insert(t.TipDECL);
        for (fields.First(); !fields.Eof(); fields.Next())
            EXPECT_TRUE(known.contains(fields.FieldByName(QStringLiteral("Tip"))->AsString()))
                << fields.FieldByName(QStringLiteral("Fld"))->AsString().toStdString();
    }
    // The two keys that are not keyed by their column's name.
    TFDMemTable fields;
    DefineFieldsTable(fields);
    AppendTRFieldsRecords(fields, 2);
    for (const char *key : {"TR_BUNURITRANSPORTATE.CODTR_TR_BUNURITRANSPORTATE",
                            "TR_DOCUMENTETRANSPORT.CODTR_TR_DOCUMENTETRANSPORT", "TR_HEADER.0_MODIFVEHICUL"})
        EXPECT_TRUE(fields.FindKey({QString::fromLatin1(key)})) << key;
    EXPECT_FALSE(fields.FindKey({QStringLiteral("TR_BUNURITRANSPORTATE.CODTR_BUNURITRANSPORTATE")}));
}

TEST(ETransportCatalogue, TypesTextReadsBackAsTheCatalogue) {
    const auto lines = ParseTypesText(TRTypesString());
    ASSERT_EQ(lines.size(), 38u);
    ASSERT_EQ(TRTypes().size(), 38u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TTRType &t = TRTypes()[i];
        EXPECT_EQ(lines[i].TipDECL, QString::fromLatin1(t.TipDECL).toUpper());
        EXPECT_EQ(lines[i].Size, t.Size);
        EXPECT_EQ(lines[i].TipFD, QString::fromLatin1(t.TipFD));
        EXPECT_EQ(lines[i].TipORA, QString::fromLatin1(t.TipORA));
        EXPECT_EQ(lines[i].Format, QString::fromLatin1(t.Format));
    }
    EXPECT_EQ(lines.front().TipDECL, QStringLiteral("DATE"));
    EXPECT_EQ(lines.back().TipDECL, QStringLiteral("TIMESTAMP"));
    EXPECT_EQ(lines.back().Format, QStringLiteral("YYYY-MM-DD hh:nn:ss"));
    EXPECT_EQ(FtTipOf(lines.back().TipFD), TFieldType::ftTimeStamp);
}

TEST(ETransportCatalogue, CreatedColumnsTakeTheirTypeAndWidth) {
    TFDMemTable table;
    DefineTRTable(table, *TRTable(QStringLiteral("TR_NOTIFICARE")), 2);
    struct Case {
        const char *column;
        TFieldType type;
        int size;
    };
    const Case cases[] = {
        {"CODTR_NOTIFICARE", TFieldType::ftFMTBcd, 0},
        {"C_DENUMIRE_PARTENERCOMERCIAL", TFieldType::ftString, 300},
        {"G_DATATRANSPORT_DATETRANSPORT", TFieldType::ftDateTime, 0},
    };
    for (const Case &c : cases) {
        const int i = table.FieldDefs().IndexOf(QString::fromLatin1(c.column));
        ASSERT_GE(i, 0) << c.column;
        EXPECT_EQ(table.FieldDefs()[i].type, c.type) << c.column;
        EXPECT_EQ(table.FieldDefs()[i].size, c.size) << c.column;
    }
    EXPECT_EQ(table.FieldDefs()[0].precision, 20);
    DefineTRTable(table, *TRTable(QStringLiteral("TR_HEADER")), 2);
    EXPECT_EQ(table.FieldDefs()[table.FieldDefs().IndexOf(QStringLiteral("E_DATAMODIFICARE_MODIFVEHICUL"))].type,
              TFieldType::ftTimeStamp);
    DefineTRTable(table, *TRTable(QStringLiteral("TR_BUNURITRANSPORTATE")), 1);
    EXPECT_EQ(table.FieldDefs()[table.FieldDefs().IndexOf(QStringLiteral("E_CANTITATE_TR_BUNURITRANSPORTATE"))].type,
              TFieldType::ftFloat);
}

}  // namespace
