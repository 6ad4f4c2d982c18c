// The filing's XML writer on the test kind: the document structure from the dictionary's
// naming conventions, the three engines, value formats, the e-Factura note, attribute groups
// and the rules a kind adds, errors and progress.

#include "decl/config_tables.h"
#include "decl/stored_form.h"
#include "decl/test_kind.h"
#include "decl/xml_generation.h"
#include "decl/xml_generator.h"
#include "platform/data/field.h"
#include "platform/rtl/bcd.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// A missing file reads as a marker that names its path, so a failed comparison shows which file
// was absent.
QByteArray ReadFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing " + path.toUtf8() + '>');
}

// The sample rows of the test kind, written by hand from the dictionary: named and plain
// references, a reference 0, child rows with a row attribute and an attribute group, a
// hidden column and one without dictionary row (both absent), CurrencyCode, a text cut to its
// type's width, a group with its rows straight in and one with a wrapper, a summary without
// entries, a node nesting another node's table, dates and time stamps, comments.
const char *const kSampleDocument = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<tst:Document xmlns:tst="urn:test:decl:v1" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <tst:Header>
    <tst:DocID>DOC-1</tst:DocID>
    <!--BT-1-->
    <tst:IssueDate>2024-03-31</tst:IssueDate>
    <!--BT-2-->
    <tst:CurrencyCode>EUR</tst:CurrencyCode>
    <tst:Buyer>
      <tst:RegistrationName>Client Ăâîșț SRL</tst:RegistrationName>
      <tst:Address>
        <tst:StreetName>Str. Lungă 5</tst:StreetName>
        <tst:CityName>Brașov</tst:CityName>
      </tst:Address>
    </tst:Buyer>
    <tst:Line lineID="1">
      <tst:ItemName>Mere</tst:ItemName>
      <tst:Quantity>2.5</tst:Quantity>
      <tst:Amount currencyID="RON" listID="ISO4217">12.5</tst:Amount>
    </tst:Line>
    <tst:Line lineID="2">
      <tst:ItemName>Pere &amp; &lt;prune&gt;</tst:ItemName>
      <tst:Quantity>1</tst:Quantity>
      <tst:Amount>3</tst:Amount>
    </tst:Line>
  </tst:Header>
  <tst:Masters>
    <tst:Party>
      <tst:RegistrationName>Client Ăâîșț SRL</tst:RegistrationName>
      <tst:Address>
        <tst:StreetName>Str. Lungă 5</tst:StreetName>
        <tst:CityName>Brașov</tst:CityName>
      </tst:Address>
    </tst:Party>
    <tst:Party>
      <tst:RegistrationName>Alt partener</tst:RegistrationName>
    </tst:Party>
    <tst:Products>
      <tst:Product>
        <tst:ProductCode>P1</tst:ProductCode>
        <tst:Description>Descriere </tst:Description>
      </tst:Product>
    </tst:Products>
  </tst:Masters>
  <tst:Summary></tst:Summary>
  <tst:Journal>
    <tst:JournalID>J1</tst:JournalID>
    <tst:PostingTime>2024-03-31T12:00:00</tst:PostingTime>
    <tst:Entry>
      <tst:Description>Intrare</tst:Description>
      <tst:DebitAmount>100.5</tst:DebitAmount>
    </tst:Entry>
    <tst:Entry>
      <tst:Description>Iesire</tst:Description>
      <tst:DebitAmount>0</tst:DebitAmount>
    </tst:Entry>
  </tst:Journal>
  <tst:Journal>
    <tst:JournalID>J2</tst:JournalID>
    <tst:PostingTime>2024-03-31T13:30:00</tst:PostingTime>
    <tst:Entry>
      <tst:Description>Intrare</tst:Description>
      <tst:DebitAmount>100.5</tst:DebitAmount>
    </tst:Entry>
    <tst:Entry>
      <tst:Description>Iesire</tst:Description>
      <tst:DebitAmount>0</tst:DebitAmount>
    </tst:Entry>
  </tst:Journal>
</tst:Document>
)xml";

// The test kind with more tables for the writer: TST_GROUPS (three attribute groups, the
// second without "0_" column, and a plain column), TST_WIDE (60 columns after its key) and
// TST_TAXED referring to TST_RATE by its rate; and the writer rules a kind may give.
class TWriterKind : public TTestKindFDSObj, public TXmlWriterRules {
public:
    using TTestKindFDSObj::TTestKindFDSObj;

    // The base kind's levels are loaded first; the three added here take the slots after them,
    // because CateDECL is incremented before each entry is stored.
    std::unique_ptr<TFDMemTable> LoadTree() override {
        auto tree = TTestKindFDSObj::LoadTree();
        DECLNivel[++CateDECL] = {8, 0, "Groups", "Grupuri", "GROUPS", "Groups", 0, false};
        DECLNivel[++CateDECL] = {9, 0, "Wide", "Lat", "WIDE", "Wide", 0, false};
        DECLNivel[++CateDECL] = {10, 0, "Taxed", "Taxat", "TAXED", "Taxed", 0, false};
        return tree;
    }
    void CreateFDMemTables() override {
        TTestKindFDSObj::CreateFDMemTables();
        // Columns starting "A_" become attributes of the element in their middle part, and "0_"
        // columns hold that element's own text. The tests show this with A_X_FIRST giving x="1" on
        // First. SECOND has no "0_" column, and PLAIN is an ordinary column.
        groups_ = NewWorkingTable();
        for (const char *name : {"CODTST_GROUPS", "A_X_FIRST", "0_FIRST", "A_Y_SECOND", "A_Z_THIRD", "0_THIRD", "PLAIN"})
            groups_->FieldDefs().Add(QString::fromLatin1(name), TFieldType::ftString, 10);
        groups_->CreateDataSet();
        wide_ = NewWorkingTable();
        // The integer key, then C01 to C60; the WIDE test expects every one of them in order.
        wide_->FieldDefs().Add(QStringLiteral("CODTST_WIDE"), TFieldType::ftInteger);
        for (int i = 1; i <= 60; ++i)
            wide_->FieldDefs().Add(WideColumn(i), TFieldType::ftString, 10);
        wide_->CreateDataSet();
        taxed_ = NewWorkingTable();
        taxed_->FieldDefs().Add(QStringLiteral("CODTST_TAXED"), TFieldType::ftInteger);
        // The reference to TST_RATE is a BCD number, so the same value can be looked up either as
        // a rate key or as a PERCENT value.
        taxed_->FieldDefs().Add(QStringLiteral("CODTST_RATE"), TFieldType::ftFMTBcd).precision = 15;
        taxed_->CreateDataSet();
        rates_ = NewWorkingTable();
        rates_->FieldDefs().Add(QStringLiteral("CODTST_RATE"), TFieldType::ftInteger);
        rates_->FieldDefs().Add(QStringLiteral("PERCENT"), TFieldType::ftFMTBcd).precision = 15;
        rates_->FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 20);
        rates_->CreateDataSet();
        // Both indexes exist, and PERCENT is active at first; the reference test picks the active
        // one before each generation.
        rates_->AddIndex(QStringLiteral("CODTST_RATE"), QStringLiteral("CODTST_RATE"));
        rates_->AddIndex(QStringLiteral("PERCENT"), QStringLiteral("PERCENT"));
        rates_->SetIndexName(QStringLiteral("PERCENT"));
    }
    // These names link the new levels to their tables; without them the writer reports the file as
    // missing.
    TTableList DoLoadTables() override {
        TTableList list = TTestKindFDSObj::DoLoadTables();
        list.Add(QStringLiteral("TST_GROUPS"), groups_);
        list.Add(QStringLiteral("TST_WIDE"), wide_);
        list.Add(QStringLiteral("TST_TAXED"), taxed_);
        list.Add(QStringLiteral("TST_RATE"), rates_);
        return list;
    }
    // Dictionary rows give each column its SQL type and the element name written for it. The wide
    // columns get lowercase names, so C07 is written as <tst:c07>.
    void AppendFieldsRecords(TFDMemTable *T) override {
        TTestKindFDSObj::AppendFieldsRecords(T);
        const char *const rows[][2] = {{"A_X_FIRST", "A_x_First"}, {"0_FIRST", "0_First"},
                                       {"A_Y_SECOND", "A_y_Second"}, {"A_Z_THIRD", "A_z_Third"},
                                       {"0_THIRD", "0_Third"}, {"PLAIN", "Plain"}};
        for (const auto &row : rows)
            AppendFieldRecord(*T, QStringLiteral("TST_GROUPS.") + QString::fromLatin1(row[0]),
                              QStringLiteral("VARCHAR2(10)"), QString::fromLatin1(row[1]), 0, 1);
        for (int i = 1; i <= 60; ++i)
            AppendFieldRecord(*T, QStringLiteral("TST_WIDE.") + WideColumn(i), QStringLiteral("VARCHAR2(10)"),
                              WideColumn(i).toLower(), 0, 1);
        // The reference column gets a NUMBER(15,2) type and the element name CodTST_Rate.
        AppendFieldRecord(*T, QStringLiteral("TST_TAXED.CODTST_RATE"), QStringLiteral("NUMBER(15,2)"),
                          QStringLiteral("CodTST_Rate"), 0, 1);
        AppendFieldRecord(*T, QStringLiteral("TST_RATE.PERCENT"), QStringLiteral("NUMBER(15,2)"),
                          QStringLiteral("Percent"), 0, 1);
        AppendFieldRecord(*T, QStringLiteral("TST_RATE.NAME"), QStringLiteral("VARCHAR2(100)"), QStringLiteral("Name"), 0, 1);
    }

    // The four rule overrides below each read one public set or map that a test fills. With all of
    // them empty, no element is attributes-only, every column is written, texts are cut and
    // references go by key.
    bool ElementHasOnlyAttributes(const QString &TableName, const QString &Element) const override {
        return AttributesOnly.contains(TableName + u'.' + Element);
    }
    bool ColumnWritableAt(const QString &Path, const QString &ColumnName) const override {
        // The key is path and column joined with no separator, as in "TST_GROUPS.PLAIN".
        return !Unwritable.contains(Path + ColumnName);
    }
    TTextCut TextCutAt(const QString &Path, const QString &ColumnName) const override {
        // A path and column missing from Cuts keep the plain cut, TTextCut::Cut.
        return Cuts.value(Path + ColumnName, TTextCut::Cut);
    }
    bool ReferencesByValue(const QString &ReferredTable) const override {
        return ByValue.contains(ReferredTable);
    }

    // Two digits zero-padded: 7 gives "C07" and 60 gives "C60".
    static QString WideColumn(int i) { return QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')); }

    QSet<QString> AttributesOnly;  // "TST_GROUPS.Third"
    QSet<QString> Unwritable;      // "TST_GROUPS.PLAIN": path and column
    QHash<QString, TTextCut> Cuts;  // by path and column
    QSet<QString> ByValue;          // referred tables
    TFDMemTable *groups_ = nullptr;
    TFDMemTable *wide_ = nullptr;
    TFDMemTable *taxed_ = nullptr;
    TFDMemTable *rates_ = nullptr;
};

// An e-Factura-shaped kind: prefix "EF_", kind "EF", one header table with its note.
class TNoteKind : public TTestKindFDSObj {
public:
    // Builds the base kind with the "EF" alias from Options.
    TNoteKind(const QString &dir, const QString &month, const QString &year, const QString &schema,
              const QString &file, int version)
        : TTestKindFDSObj(dir, month, year, schema, file, version, Options()) {}

    // Calls TDECL_FDSObj::LoadTree directly, skipping the test kind's own levels, so Header is the
    // only level. lenPrefixNumeNod is 3, the length of "EF_". Detail elements get "cbc:" and
    // master elements "cac:", as the expected document shows.
    std::unique_ptr<TFDMemTable> LoadTree() override {
        CateDECL = 1;
        lenPrefixNumeNod = 3;
        PrefixNumeNod = QStringLiteral("EF_");
        PrefixNodDetail = QStringLiteral("cbc:");
        PrefixNodMaster = QStringLiteral("cac:");
        DECLNivel[1] = {1, 0, "Header", "Header", "HEADER", "", 0, false};
        return TDECL_FDSObj::LoadTree();
    }
    void CreateFDMemTables() override {
        TTestKindFDSObj::CreateFDMemTables();
        header_ = NewWorkingTable();
        header_->FieldDefs().Add(QStringLiteral("CODEF_HEADER"), TFieldType::ftInteger);
        header_->FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftString, 20);
        header_->FieldDefs().Add(QStringLiteral("NOTE"), TFieldType::ftMemo);
        header_->CreateDataSet();
    }
    // Only the header is registered, not the base kind's tables.
    TTableList DoLoadTables() override {
        TTableList list;
        list.Add(QStringLiteral("EF_HEADER"), header_);
        return list;
    }
    // Both columns are VARCHAR2(10), so a note is cut into pieces of at most 10 characters.
    void AppendFieldsRecords(TFDMemTable *T) override {
        AppendFieldRecord(*T, QStringLiteral("EF_HEADER.ID"), QStringLiteral("VARCHAR2(10)"), QStringLiteral("ID"), 1, 1);
        AppendFieldRecord(*T, QStringLiteral("EF_HEADER.NOTE"), QStringLiteral("VARCHAR2(10)"), QStringLiteral("Note"), 0, 1);
    }
    // The BT-22 comment belongs to NOTE, and the expected output repeats it after every Note
    // piece.
    void AppendBTRecords(TFDMemTable *T) override {
        AppendCommentRecord(*T, QStringLiteral("EF_HEADER."), QStringLiteral("NOTE"), 0, QStringLiteral("BT-22"), 0, 0);
    }

    TFDMemTable *header_ = nullptr;

private:
    static TTestKindOptions Options() {
        TTestKindOptions options;
        options.alias = QStringLiteral("EF");
        return options;
    }
};

class XmlGeneration : public ::testing::Test {
protected:
    // The engine flags and JournalPacketSize are globals, so they are reset before and after each
    // test to keep one test's choice out of the next.
    void SetUp() override {
        ASSERT_TRUE(scratch_.IsValid());
        ResetWriter();
    }
    void TearDown() override { ResetWriter(); }
    static void ResetWriter() {
        UseNativeXML = UseVerySimpleXML = UseMSXML = false;
        JournalPacketSize = 1000;
    }

    // Every kind in this fixture uses the same data folder, period 3/2024, schema FIRMA and file
    // F1, so Output() finds its document.
    template <class TKind = TTestKindFDSObj>
    std::unique_ptr<TKind> MakeKind() const {
        return TDECL_FDSObj::Create<TKind>(scratch_.DataDir(), QStringLiteral("3"), QStringLiteral("2024"),
                                           QStringLiteral("FIRMA"), QStringLiteral("F1"), 1);
    }
    // The default place of the document when the kind has no XML_Path.
    QString Output() const { return scratch_.PeriodDir() + QStringLiteral("F1.XML"); }
    // No progress callbacks are passed. The errors are copied only when asked for, and the file is
    // read back even after a failed save, as a missing-file marker if needed.
    QByteArray Generate(TDECL_FDSObj &kind, QString *errors = nullptr) const {
        QString err;
        kind.GenerareXML(err, {}, {});
        if (errors)
            *errors = err;
        return ReadFile(Output());
    }

    TDeclScratch scratch_;
};

TEST_F(XmlGeneration, SampleDocumentShowsEveryNamingConvention) {
    // The sample rows must come out byte for byte as kSampleDocument, with no errors.
    auto kind = scratch_.MakeKind();
    kind->FillSampleRows();
    QString errors;
    EXPECT_EQ(Generate(*kind, &errors), QByteArray(kSampleDocument));
    EXPECT_EQ(errors, QString());
}

TEST_F(XmlGeneration, EveryEngineSavesTheSameBytes) {
    auto kind = scratch_.MakeKind();
    kind->FillSampleRows();
    // Each engine is tried alone, because ResetWriter clears the flag set in the previous pass;
    // then all three are switched on together.
    for (bool *engine : {&UseNativeXML, &UseVerySimpleXML, &UseMSXML}) {
        ResetWriter();
        *engine = true;
        EXPECT_EQ(Generate(*kind), QByteArray(kSampleDocument));
    }
    UseNativeXML = UseVerySimpleXML = UseMSXML = true;
    EXPECT_EQ(Generate(*kind), QByteArray(kSampleDocument));
}

TEST_F(XmlGeneration, SavesInXmlPathAndReportsASaveFailure) {
    auto kind = scratch_.MakeKind();
    kind->FillSampleRows();
    // With XML_Path set, the document goes there and nothing is written in the period folder.
    kind->XML_Path = scratch_.Root() + QStringLiteral("/iesire");
    ASSERT_TRUE(QDir().mkpath(kind->XML_Path));
    QString errors;
    kind->GenerareXML(errors, {}, {});
    EXPECT_EQ(ReadFile(kind->XML_Path + QStringLiteral("/F1.XML")), QByteArray(kSampleDocument));
    EXPECT_FALSE(QFile::exists(Output()));
    EXPECT_EQ(errors, QString());

    // A folder that does not exist makes the save fail. The same errors string is reused, and
    // GenerareXML replaces its earlier content.
    kind->XML_Path = scratch_.Root() + QStringLiteral("/lipsa");
    kind->GenerareXML(errors, {}, {});
    EXPECT_EQ(errors, QStringLiteral("Eroare la salvare in \r[") + scratch_.Root() + QStringLiteral("/lipsa/F1.XML]\r"));
}

// FieldAsString formats by the record's FldTip, Sz and Frm rather than by the field itself, which
// is always this 50-character string column.
TEST_F(XmlGeneration, ValuesInTheRunsFormatsBecomeXmlTexts) {
    auto kind = scratch_.MakeKind();
    TFDMemTable values;
    values.FieldDefs().Add(QStringLiteral("V"), TFieldType::ftString, 50);
    values.CreateDataSet();
    values.Append();
    TField *field = values.Fields(0);
    const QDateTime noon(QDate(2024, 3, 31), QTime(12, 0, 0), Qt::UTC);
    struct TCase {
        TFieldType type;
        int size;
        const char *format;
        TValue value;
        const char *expected;
        const char *element = "Value";
    };
    // Traces: 1234567.891 with "###0.##" gives 1234567.89, and 2.345 rounds up to 2.35. The text
    // "12,5" in a float is read with its comma as 12.5, and an empty format on a BCD drops
    // trailing zeros. A date column 7 wide cuts "2024-03-05" to "2024-03". A memo 3 wide keeps
    // "ab", since the emoji is two UTF-16 units. An unknown type is not cut, and only
    // "CurrencyCode", matched with its case, changes "$" to USD and "EURO" to EUR.
    const TCase cases[] = {
        // numbers: "." before the decimals and no grouping, though the run writes "1.234,5"
        {TFieldType::ftFMTBcd, 20, "###0.##", TBcd::Parse("1234567.891"), "1234567.89"},
        {TFieldType::ftFloat, 18, "###0.##", 2.345, "2.35"},
        {TFieldType::ftBCD, 18, "###0.####", -0.5, "-0.5"},
        {TFieldType::ftFMTBcd, 10, "###0", 42, "42"},
        {TFieldType::ftFMTBcd, 20, "", TBcd::Parse("1234.50"), "1234.5"},
        {TFieldType::ftFloat, 18, "###0.##", QStringLiteral("12,5"), "12.5"},
        // dates by the type's format, cut to its width; time stamps with "T"
        {TFieldType::ftDateTime, 10, "YYYY-MM-DD", QDate(2024, 3, 5), "2024-03-05"},
        {TFieldType::ftDateTime, 7, "YYYY-MM-DD", QDate(2024, 3, 5), "2024-03"},
        {TFieldType::ftTimeStamp, 19, "YYYY-MM-DD hh:nn:ss", noon, "2024-03-31T12:00:00"},
        // texts cut to the width, never inside a surrogate pair
        {TFieldType::ftString, 4, "", QStringLiteral("abcdef"), "abcd"},
        {TFieldType::ftMemo, 3, "", QStringLiteral("ab\U0001F600"), "ab"},
        {TFieldType::ftUnknown, 2, "", QStringLiteral("fara tip"), "fara tip"},
        // currency codes
        {TFieldType::ftString, 10, "", QStringLiteral("$"), "USD", "CurrencyCode"},
        {TFieldType::ftString, 10, "", QStringLiteral("EURO"), "EUR", "CurrencyCode"},
        {TFieldType::ftString, 10, "", QStringLiteral("EURO"), "EURO", "currencyCode"},
    };
    for (const TCase &c : cases) {
        TMasterRec m;
        m.FldTip = c.type;
        m.Sz = c.size;
        m.Frm = QString::fromLatin1(c.format);
        m.NumeNod = QString::fromLatin1(c.element);
        // The value goes into the one shared row; the loop changes only the record describing its
        // type.
        field->SetValue(c.value);
        EXPECT_EQ(kind->FieldAsString(m, field), QString::fromUtf8(c.expected)) << c.expected;
    }
}

// What the writer appends for a value is FieldAsString's text as clean UTF-8, from every kind
// a column may hold, and again from what it keeps of a date it met before.
TEST_F(XmlGeneration, AColumnWritesTheTextOfFieldAsString) {
    // Noon in UTC, so the time-stamp text does not depend on the machine's time zone.
    const QDateTime noon(QDate(2024, 3, 31), QTime(12, 0, 0), Qt::UTC);
    struct TCase {
        TFieldType type;
        int size;
        const char *format;
        TValue value;
        const char *expected;
        const char *element = "Value";
    };
    // Traces: 1234567.895 rounds to 1234567.90 and loses its last zero, and -2.675 gives -2.68.
    // 0.1 + 0.2 gives 0.3, and "n/a" is kept. The negative section of "0.00;(0.00)" gives (1.50),
    // and "31.03.2024" is read as a date while "31/03/2024" is kept. Texts are cut before control
    // characters are dropped: width 6 keeps "Ăâî\x01\tș" and then loses \x01. Tabs, CR and LF
    // stay. Under CurrencyCode the number 1234.5 gives "123", and a width of 0 does not cut.
    const TCase cases[] = {
        {TFieldType::ftFMTBcd, 20, "###0.##", TBcd::Parse("1234567.895"), "1234567.9"},
        {TFieldType::ftFMTBcd, 20, "###0.##", 42, "42"},
        {TFieldType::ftFloat, 18, "###0.##", -2.675, "-2.68"},
        {TFieldType::ftFloat, 18, "###0.####", 0.1 + 0.2, "0.3"},
        {TFieldType::ftFloat, 18, "###0.##", QStringLiteral("12,5"), "12.5"},
        {TFieldType::ftFloat, 18, "###0.##", QStringLiteral("n/a"), "n/a"},
        {TFieldType::ftFloat, 18, "0.00;(0.00)", -1.5, "(1.50)"},
        {TFieldType::ftDateTime, 10, "YYYY-MM-DD", noon, "2024-03-31"},
        {TFieldType::ftDateTime, 10, "YYYY-MM-DD", QDate(2024, 3, 5), "2024-03-05"},
        {TFieldType::ftDateTime, 8, "hh:nn:ss", QTime(14, 30), "14:30:00"},
        {TFieldType::ftTimeStamp, 19, "YYYY-MM-DD hh:nn:ss", noon, "2024-03-31T12:00:00"},
        {TFieldType::ftDateTime, 10, "YYYY-MM-DD", QStringLiteral("31.03.2024"), "2024-03-31"},
        {TFieldType::ftDateTime, 10, "YYYY-MM-DD", QStringLiteral("31/03/2024"), "31/03/2024"},
        {TFieldType::ftString, 6, "", QStringLiteral("Ăâî\x01\tșțx"), "Ăâî\tș"},
        {TFieldType::ftString, 4, "", QStringLiteral("a\x02" "bcdef"), "abc"},
        {TFieldType::ftMemo, 3, "", QStringLiteral("ab\U0001F600"), "ab"},
        {TFieldType::ftString, 40, "", QStringLiteral("Plata factura 1234\x1f" "5678 din\r\n05.03"),
         "Plata factura 12345678 din\r\n05.03"},
        {TFieldType::ftString, 40, "", QStringLiteral("Cont furnizor 401 Brașov"), "Cont furnizor 401 Brașov"},
        {TFieldType::ftString, 10, "", TBcd::Parse("2.5"), "2,5"},
        {TFieldType::ftString, 10, "", QStringLiteral("$"), "USD", "CurrencyCode"},
        {TFieldType::ftString, 10, "", QStringLiteral("EURO"), "EUR", "CurrencyCode"},
        {TFieldType::ftFMTBcd, 10, "###0.##", TBcd::Parse("1234.5"), "123", "CurrencyCode"},
        {TFieldType::ftInteger, 0, "", 7, "7"},
    };
    for (const TCase &c : cases) {
        TMasterRec m;
        m.FldTip = c.type;
        m.Sz = c.size;
        m.Frm = QString::fromLatin1(c.format);
        m.NumeNod = QString::fromLatin1(c.element);
        std::string reference;
        // The reference text comes from the two free functions, and the column writer must match
        // it.
        AppendXmlText(XmlValueText(m, c.value), reference);
        EXPECT_EQ(reference, c.expected);
        TValueWriter column(m);
        // Each value is appended twice through the same TValueWriter, so the second pass goes
        // through whatever it kept from the first. Starting from "x" checks that it appends and
        // does not replace.
        for (int time = 0; time < 2; ++time) {
            std::string text = "x";
            column.Append(c.value, text);
            EXPECT_EQ(text, std::string("x") + c.expected) << c.expected;
        }
    }
}

// A page's range, current record or pending edit on a table changes nothing in the document
// (a range on a table of a node no longer hides its other rows), and the pages find their
// tables as they left them, the edit posted.
TEST_F(XmlGeneration, TablesAreReadWithoutMovingTheirCursors) {
    // The product description is cut to 10 characters, and both the old text and "Descriere noua"
    // cut to "Descriere ". So the document alone does not show whether the pending edit was seen.
    auto kind = scratch_.MakeKind();
    kind->FillSampleRows();
    TFDMemTable *lines = kind->TableByName(QStringLiteral("TST_LINE"));
    TFDMemTable *journals = kind->TableByName(QStringLiteral("TST_JOURNAL"));
    TFDMemTable *parties = kind->TableByName(QStringLiteral("TST_PARTY"));
    TFDMemTable *products = kind->TableByName(QStringLiteral("TST_PRODUCT"));
    // Ranges on key 2 of the line and journal tables must not hide their other rows from the
    // writer.
    lines->SetRange({2}, {2});
    journals->SetRange({2}, {2});
    parties->Last();
    products->Edit();
    products->FieldByName(QStringLiteral("DESCRIPTION"))->SetAsString(QStringLiteral("Descriere noua"));
    QString errors;
    EXPECT_EQ(Generate(*kind, &errors), QByteArray(kSampleDocument));
    EXPECT_EQ(errors, QString());
    // After generation the ranges are still in place, the parties cursor is still on the last of
    // its two rows, and the edit has been posted with its value kept.
    EXPECT_EQ(ColumnTexts(*lines, QStringLiteral("ITEMNAME")), QStringList{"Alt document"});
    EXPECT_EQ(ColumnTexts(*journals, QStringLiteral("JOURNALID")), QStringList{"J2"});
    EXPECT_EQ(parties->RecNo(), 2);
    EXPECT_EQ(products->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(products->FieldByName(QStringLiteral("DESCRIPTION"))->AsString(), QStringLiteral("Descriere noua"));
}

TEST_F(XmlGeneration, DescriptorTypesComeFromTheTypesTable) {
    auto kind = scratch_.MakeKind();
    TMasterRec m;
    // NUMBER(15,2) is found in the types table and gives width 15, format "###0.##" and FMTBcd.
    kind->FieldAsStringX(m, QStringLiteral("NUMBER(15,2)"));
    EXPECT_EQ(m.Sz, 15);
    EXPECT_EQ(m.Frm, QStringLiteral("###0.##"));
    EXPECT_EQ(m.FldTip, TFieldType::ftFMTBcd);
    kind->FieldAsStringX(m, QStringLiteral("TIMESTAMP"));
    EXPECT_EQ(m.FldTip, TFieldType::ftTimeStamp);
    EXPECT_EQ(m.Frm, QStringLiteral("YYYY-MM-DD hh:nn:ss"));
    // An unmatched type falls back to a 255-wide string with no format.
    kind->FieldAsStringX(m, QStringLiteral("timestamp"));  // the lookup is exact
    EXPECT_EQ(m.Sz, 255);
    EXPECT_EQ(m.Frm, QString());
    EXPECT_EQ(m.FldTip, TFieldType::ftString);
}

TEST(NoteCut, CutsAtBlanksIntoAtMostFourPieces) {
    struct TCase {
        const char *text;
        QStringList pieces;
        const char *dropped;
    };
    // Width 10 traces: "aaaa bbbb cccc" is cut at the blank at index 9, giving "aaaa bbbb" and "
    // cccc". With no blank, the first 10 characters are kept and the rest dropped. In the last
    // case " bbbbbbbbb" has only its leading blank, so that piece is empty and the note ends.
    const TCase cases[] = {
        {"scurt", {"scurt"}, ""},
        {"abcdefghij", {"abcdefghij"}, ""},
        // later pieces begin with the blank they were cut at
        {"aaaa bbbb cccc", {"aaaa bbbb", " cccc"}, ""},
        // no blank: the rest is lost
        {"abcdefghijklmno", {"abcdefghij"}, "klmno"},
        // piece 4 begins after its blank; what follows it is lost
        {"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii", {"aaaa bbbb", " cccc", " dddd", "eeee ffff "},
         "gggg hhhh iiii"},
        // a piece whose only blank leads it comes out empty and ends the note
        {"aaaaaaaaa bbbbbbbbbbbb", {"aaaaaaaaa"}, " bbbbbbbbbbbb"},
    };
    for (const TCase &c : cases) {
        const TNoteCut cut = CutNoteText(QString::fromLatin1(c.text), 10);
        EXPECT_EQ(cut.Pieces, c.pieces) << c.text;
        EXPECT_EQ(cut.Dropped, QString::fromLatin1(c.dropped)) << c.text;
    }

    // 600 characters at a width of 300: two or three pieces, cut at blanks, nothing lost.
    QString note;
    // Each word is "cuvantNNN " of 10 characters, and 60 of them fill the 600 exactly.
    for (int i = 0; note.size() < 600; ++i)
        note += QStringLiteral("cuvant%1 ").arg(i, 3, 10, QLatin1Char('0'));
    note.truncate(600);
    const TNoteCut cut = CutNoteText(note, 300);
    // Pieces joined with nothing between them must give back the whole note, so no blank is lost
    // at a cut.
    EXPECT_TRUE(cut.Pieces.size() == 2 || cut.Pieces.size() == 3);
    EXPECT_EQ(cut.Pieces.join(QString()), note);
    EXPECT_TRUE(cut.Dropped.isEmpty());
    for (const QString &piece : cut.Pieces)
        EXPECT_LE(piece.size(), 300);
}

TEST_F(XmlGeneration, EFacturaNoteIsWrittenInPiecesAndWhatDoesNotFitIsReported) {
    auto kind = MakeKind<TNoteKind>();
    // The CRLF is written as one blank: "aaaa bbbb cccc dddd ăîș" cut at width 10 gives "aaaa
    // bbbb", " cccc" and " dddd ăîș".
    kind->header_->AppendRecord({1, "F-1", QStringLiteral("aaaa bbbb cccc\r\ndddd ăîș")});
    QString errors;
    Generate(*kind, &errors);
    // stored in the e-Factura form, read back plain
    EXPECT_TRUE(ReadFile(Output()).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"/?>"));
    EXPECT_EQ(LoadUnscrambledXML(Output()), QStringLiteral(R"xml(<?xml version="1.0" encoding="UTF-8"?>
<tst:Document xmlns:tst="urn:test:decl:v1" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <cbc:ID>F-1</cbc:ID>
  <cbc:Note>aaaa bbbb</cbc:Note>
  <!--BT-22-->
  <cbc:Note> cccc</cbc:Note>
  <!--BT-22-->
  <cbc:Note> dddd ăîș</cbc:Note>
  <!--BT-22-->
</tst:Document>
)xml"));
    EXPECT_EQ(errors, QString());

    // A 16-character word has no blank, so the first 10 characters are written and "klmnop" is
    // named in the report.
    kind->header_->Edit();
    kind->header_->FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("abcdefghijklmnop"));
    kind->header_->Post();
    // With NoEncrypt the plain text is saved, so its bytes can be searched directly.
    kind->NoEncrypt = true;
    const QByteArray plain = Generate(*kind, &errors);
    EXPECT_TRUE(plain.contains("<cbc:Note>abcdefghij</cbc:Note>\n  <!--BT-22-->\n</tst:Document>"));
    EXPECT_EQ(errors, QStringLiteral("Nota facturii a fost taiata; text nescris: klmnop\r"));
}

TEST_F(XmlGeneration, AttributeGroupsEndAtTheirZeroColumnOrAtAnotherElement) {
    auto kind = MakeKind<TWriterKind>();
    // First's "0_" column is empty, Second has none: the next element's attributes start it.
    kind->groups_->AppendRecord({1, "1", "", "2", "3", "5", "p"});
    // empty groups, then only Third's "0_" value
    kind->groups_->AppendRecord({2, "", "", "", "", "7", ""});
    // First closes with its empty "0_" value, and Second, having no "0_", closes when Third's
    // attribute begins. In the second row only Third's text 7 is present, so the groups without
    // values are left out.
    const QByteArray written = Generate(*kind);
    EXPECT_TRUE(written.contains("  <tst:Groups>\n"
                                 "    <tst:First x=\"1\"></tst:First>\n"
                                 "    <tst:Second y=\"2\"></tst:Second>\n"
                                 "    <tst:Third z=\"3\">5</tst:Third>\n"
                                 "    <tst:Plain>p</tst:Plain>\n"
                                 "  </tst:Groups>\n"
                                 "  <tst:Groups>\n"
                                 "    <tst:Third>7</tst:Third>\n"
                                 "  </tst:Groups>\n"))
        << written.constData();

    // An element the kind says carries only attributes: its "0_" value ends it, unwritten.
    kind->AttributesOnly << QStringLiteral("TST_GROUPS.Third");
    // Third's "0_" value now ends it without being written. The second row then has nothing left
    // to write, so its Groups is empty.
    const QByteArray attributesOnly = Generate(*kind);
    EXPECT_TRUE(attributesOnly.contains("  <tst:Groups>\n"
                                        "    <tst:First x=\"1\"></tst:First>\n"
                                        "    <tst:Second y=\"2\"></tst:Second>\n"
                                        "    <tst:Third z=\"3\"></tst:Third>\n"
                                        "    <tst:Plain>p</tst:Plain>\n"
                                        "  </tst:Groups>\n"
                                        "  <tst:Groups></tst:Groups>\n"))
        << attributesOnly.constData();
}

TEST_F(XmlGeneration, AColumnTheKindKeepsOutIsReportedNotWritten) {
    auto kind = MakeKind<TWriterKind>();
    // The first two rows carry PLAIN values and the third none; the report below is one line, even
    // though two values were left out.
    kind->groups_->AppendRecord({1, "", "", "", "", "", "p"});
    kind->groups_->AppendRecord({2, "", "", "", "", "", "q"});
    kind->groups_->AppendRecord({3, "", "", "", "", "", ""});
    kind->Unwritable << QStringLiteral("TST_GROUPS.PLAIN");
    QString errors;
    const QByteArray written = Generate(*kind, &errors);
    EXPECT_FALSE(written.contains("<tst:Plain>"));
    const QString line = QStringLiteral("Coloana TST_GROUPS.PLAIN nu se scrie in TST_GROUPS: valoarea a fost omisa");
    // The error string gets the line with "\r" added, and StructErr keeps it without one.
    EXPECT_EQ(errors, line + u'\r');
    EXPECT_EQ(kind->StructErr, QStringList{line});
}

TEST_F(XmlGeneration, ATextLongerThanItsWidthIsCutReportedOrKeptAsTheKindSays) {
    auto kind = MakeKind<TWriterKind>();
    kind->FillSampleRows();
    QString errors;
    // By default the 25-character description is cut to the column's 10 without a report.
    EXPECT_TRUE(Generate(*kind, &errors).contains("<tst:Description>Descriere </tst:Description>"));
    EXPECT_EQ(errors, QString());

    // CutAndReport cuts the same way and adds one line that names the width and the column.
    kind->Cuts[QStringLiteral("TST_PRODUCT.DESCRIPTION")] = TXmlWriterRules::TTextCut::CutAndReport;
    EXPECT_TRUE(Generate(*kind, &errors).contains("<tst:Description>Descriere </tst:Description>"));
    EXPECT_EQ(errors, QStringLiteral("Texte mai lungi de 10 caractere in TST_PRODUCT.DESCRIPTION au fost taiate\r"));

    // Whole writes the full text even though it is longer than the column.
    kind->Cuts[QStringLiteral("TST_PRODUCT.DESCRIPTION")] = TXmlWriterRules::TTextCut::Whole;
    EXPECT_TRUE(Generate(*kind, &errors).contains("<tst:Description>Descriere lunga de produs</tst:Description>"));
    EXPECT_EQ(errors, QString());
}

TEST_F(XmlGeneration, AReferenceByValueFindsZeroAndReportsASharedValue) {
    auto kind = MakeKind<TWriterKind>();
    // Rates 0 and 19, with 19 on two rows; the taxed rows refer to 0, 19 and nothing.
    kind->rates_->AppendRecord({1, TBcd(0), "Scutit"});
    kind->rates_->AppendRecord({2, TBcd(19), "Standard"});
    kind->rates_->AppendRecord({3, TBcd(19), "Dublura"});
    kind->taxed_->AppendRecord({1, TBcd(0)});
    kind->taxed_->AppendRecord({2, TBcd(19)});
    kind->taxed_->AppendRecord({3, TValue()});
    // by key (the default), 0 names no row and 19 no key
    kind->rates_->SetIndexName(QStringLiteral("CODTST_RATE"));
    QString errors;
    EXPECT_TRUE(Generate(*kind, &errors).contains("  <tst:Taxed></tst:Taxed>\n"
                                                  "  <tst:Taxed></tst:Taxed>\n"
                                                  "  <tst:Taxed></tst:Taxed>\n"));
    // by value: the rate 0 is found, 19 finds two rows and writes the first
    kind->rates_->SetIndexName(QStringLiteral("PERCENT"));
    kind->ByValue << QStringLiteral("TST_RATE");
    const QByteArray written = Generate(*kind, &errors);
    EXPECT_TRUE(written.contains("  <tst:Taxed>\n"
                                 "    <tst:Rate>\n"
                                 "      <tst:Percent>0</tst:Percent>\n"
                                 "      <tst:Name>Scutit</tst:Name>\n"
                                 "    </tst:Rate>\n"
                                 "  </tst:Taxed>\n"
                                 "  <tst:Taxed>\n"
                                 "    <tst:Rate>\n"
                                 "      <tst:Percent>19</tst:Percent>\n"
                                 "      <tst:Name>Standard</tst:Name>\n"
                                 "    </tst:Rate>\n"
                                 "  </tst:Taxed>\n"
                                 "  <tst:Taxed></tst:Taxed>\n"))
        << written.constData();
    EXPECT_EQ(errors, QStringLiteral("Valoarea 19 din TST_TAXED.CODTST_RATE se gaseste in mai multe randuri din "
                                     "TST_RATE; s-a scris primul\r"));
}

TEST_F(XmlGeneration, EveryColumnOfAWideTableIsWritten) {
    auto kind = MakeKind<TWriterKind>();
    // Key 1, then "v1" to "v60", written in column order as c01 to c60.
    std::vector<TValue> row{1};
    QByteArray expected = "  <tst:Wide>\n";
    for (int i = 1; i <= 60; ++i) {
        row.emplace_back(QStringLiteral("v%1").arg(i));
        expected += "    <tst:" + TWriterKind::WideColumn(i).toLower().toUtf8() + ">v" + QByteArray::number(i) +
                    "</tst:" + TWriterKind::WideColumn(i).toLower().toUtf8() + ">\n";
    }
    kind->wide_->AppendRecord(row);
    QString errors;
    EXPECT_TRUE(Generate(*kind, &errors).contains(expected + "  </tst:Wide>\n"));
    EXPECT_EQ(errors, QString());
}

TEST_F(XmlGeneration, EveryProblemOfTheGenerationIsReported) {
    auto kind = scratch_.MakeKind();
    kind->FillSampleRows();
    // Levels 4 and 5 now name tables that do not exist, and each one gets its own report line.
    kind->DECLNivel[4].Element = QStringLiteral("NOPRODUCT");
    kind->DECLNivel[5].Element = QStringLiteral("NOSUMMARY");
    const QString expected = QStringLiteral("Nu gasesc fisierul TST_NOPRODUCT\rNu gasesc fisierul TST_NOSUMMARY\r");
    QString errors;
    const QByteArray written = Generate(*kind, &errors);
    EXPECT_EQ(errors, expected);
    EXPECT_TRUE(written.contains("<tst:Journal>"));  // the other nodes are written
    // a new generation reports its own problems only
    Generate(*kind, &errors);
    EXPECT_EQ(errors, expected);
}

TEST_F(XmlGeneration, ReportsProgressOfTheListedTablesAndTheSave) {
    auto kind = scratch_.MakeKind();
    kind->FillSampleRows();
    QStringList calls;
    QString errors;
    // The first callback takes a message and a range, and the second counts steps.
    kind->GenerareXML(
        errors, [&](const QString &msg, int from, int to) { calls << QStringLiteral("%1 %2-%3").arg(msg).arg(from).arg(to); },
        [&] { calls << QStringLiteral("+"); });
    // Only TST_LINE, TST_JOURNAL and the save report progress, each as "0-3" followed by two
    // steps.
    EXPECT_EQ(calls, (QStringList{"TST_LINE 0-3", "+", "+", "TST_JOURNAL 0-3", "+", "+", "Salvare XML 0-3", "+", "+"}));
}

}  // namespace
