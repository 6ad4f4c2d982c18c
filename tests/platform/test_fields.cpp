// TField: typed access with the run's formats, display and edit texts, text length, the field
// classes a layer above registers, and the field's events.

#include "platform/data/database_error.h"
#include "platform/data/memtable.h"
#include "platform/rtl/format_settings.h"

#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using enum TFieldType;

// Each test gets a fresh table with one field per type under test and an appended record, so the
// setters below write into that record without an Edit call.
class FieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This must run before any conversion, because every expected text in these tests uses
        // these separators and this date order.
        SetRunFormatSettings();  // "," decimals, "." thousands, dates 31.12.2024
        t.FieldDefs().Add("S", ftString, 5);
        t.FieldDefs().Add("M", ftWideMemo);
        t.FieldDefs().Add("I", ftInteger);
        t.FieldDefs().Add("F", ftFloat);
        // B keeps three decimals, so a value such as -2.345 is stored exactly; precision allows
        // ten digits in all.
        t.FieldDefs().Add("B", ftFMTBcd, 3).precision = 10;
        t.FieldDefs().Add("D", ftDate);
        t.FieldDefs().Add("DT", ftDateTime);
        t.FieldDefs().Add("L", ftBoolean);
        // The fields exist only after CreateDataSet builds them from the defs. Append then gives
        // them a record to write into.
        t.CreateDataSet();
        t.Append();
    }

    TField *F(const char *name) { return t.FieldByName(name); }

    TFDMemTable t;
};

// Each case writes a text, then checks the stored value and the text read back. A leading space is
// accepted for integers, "true" reads back as "True", and empty text stores an empty string in S
// but null in I.
TEST_F(FieldTest, TextsConvertWithTheRunsFormats) {
    struct Case {
        const char *field;
        const char *text;
        TValue stored;
        const char *asString;
    } cases[] = {
        {"I", " 42", TValue(42), "42"},
        {"F", "1,5", TValue(1.5), "1,5"},
        {"B", "-2,345", TValue(TBcd::Parse("-2.345")), "-2,345"},
        {"B", "7", TValue(TBcd(7)), "7"},
        {"D", "31.12.2024", TValue(QDate(2024, 12, 31)), "31.12.2024"},
        {"DT", "01.02.2024 13:14:15", TValue(QDateTime(QDate(2024, 2, 1), QTime(13, 14, 15))),
         "01.02.2024 13:14:15"},
        {"DT", "01.02.2024", TValue(QDateTime(QDate(2024, 2, 1), QTime(0, 0))), "01.02.2024"},
        {"L", "true", TValue(true), "True"},
        {"S", "", TValue(""), ""},
        {"I", "", TValue(), ""},
    };
    // All cases share one record, so a later case on the same field overwrites the earlier value.
    for (const Case &c : cases) {
        F(c.field)->SetAsString(c.text);
        EXPECT_EQ(F(c.field)->Value(), c.stored) << c.field << " " << c.text;
        EXPECT_EQ(F(c.field)->AsString(), c.asString) << c.field << " " << c.text;
    }
    // BCD and float round differently when turned into integers: the BCD value 2.5 gives 3, while
    // the float 2.5 gives 2.
    F("B")->SetAsString("2,5");
    EXPECT_DOUBLE_EQ(F("B")->AsFloat(), 2.5);
    EXPECT_EQ(F("B")->AsInteger(), 3) << "half away from zero";
    F("F")->SetAsFloat(2.5);
    EXPECT_EQ(F("F")->AsInteger(), 2) << "the platform's Round: half to even";
    EXPECT_EQ(F("F")->AsBcd(), TBcd::Parse("2.5"));
    F("I")->SetAsFloat(7.0);
    EXPECT_EQ(F("I")->AsLargeInt(), 7);
    // Setting only a date on a datetime field stores midnight, which is why AsTime is 00:00.
    F("DT")->SetAsDate(QDate(2024, 3, 1));
    EXPECT_EQ(F("DT")->AsDate(), QDate(2024, 3, 1));
    EXPECT_EQ(F("DT")->AsTime(), QTime(0, 0));
    // A cleared field is null, yet AsInteger still returns 0 rather than throwing.
    F("I")->Clear();
    EXPECT_TRUE(F("I")->IsNull());
    EXPECT_EQ(F("I")->AsInteger(), 0);
}

// A bad text is refused with a message quoting both the text and the field name. A value of a
// wrong non-text type is reported as a type mismatch instead.
TEST_F(FieldTest, BadValuesNameTheField) {
    struct Case {
        const char *field;
        TValue value;
        const char *message;
    } cases[] = {
        {"I", "12,5", "'12,5' is not a valid integer value for field 'I'"},
        {"F", "1.5x", "'1.5x' is not a valid floating point value for field 'F'"},
        {"B", "abc", "'abc' is not a valid BCD value for field 'B'"},
        {"D", "31.13.2024", "'31.13.2024' is not a valid date value for field 'D'"},
        {"L", "maybe", "'maybe' is not a valid boolean value for field 'L'"},
        {"I", QDate(2024, 1, 1), "Type mismatch for field 'I', expecting: ftInteger actual: Date"},
    };
    // ADD_FAILURE is reached only when SetValue did not throw. The loop then goes on to the next
    // case.
    for (const Case &c : cases) {
        try {
            F(c.field)->SetValue(c.value);
            ADD_FAILURE() << c.message;
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // Reading converts as well: reading the string field as an integer fails, and the message
    // names the string field.
    F("S")->SetAsString("abc");
    try {
        (void)F("S")->AsInteger();
        ADD_FAILURE();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid integer value for field 'S'");
    }
}

TEST_F(FieldTest, DisplayAndEditTexts) {
    F("B")->SetAsBcd(TBcd::Parse("2.345"));
    F("B")->SetDisplayFormat("0.00");
    // 2.345 shown with "0.00" rounds the exact decimal up to 2,35.
    EXPECT_EQ(F("B")->DisplayText(), "2,35") << "exact decimal, half away from zero";
    EXPECT_EQ(F("B")->Text(), "2,35") << "the edit text falls back to DisplayFormat";
    F("B")->SetEditFormat("0.000");
    EXPECT_EQ(F("B")->Text(), "2,345");

    // With no display format, the float uses the run's decimal comma and no thousands separator.
    F("F")->SetAsFloat(1234.5);
    EXPECT_EQ(F("F")->DisplayText(), "1234,5");
    // The ',' in the format pattern becomes the run's '.' thousands separator, giving 1.234,50.
    F("F")->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(F("F")->DisplayText(), "1.234,50");
    F("I")->SetAsInteger(7);
    F("I")->SetDisplayFormat("000");
    EXPECT_EQ(F("I")->DisplayText(), "007");

    F("D")->SetAsDate(QDate(2024, 3, 9));
    EXPECT_EQ(F("D")->DisplayText(), "09.03.2024");
    F("D")->SetDisplayFormat("yyyy-mm-dd");
    EXPECT_EQ(F("D")->DisplayText(), "2024-03-09");
    // Unlike B, which fell back to its display format for editing, the date's edit text keeps the
    // run's date order.
    EXPECT_EQ(F("D")->Text(), "09.03.2024") << "editing ignores the display format";
    // L was never set, so it is null and shows as empty text.
    EXPECT_EQ(F("L")->DisplayText(), "");

    // One handler serves both texts: display is true for DisplayText and false for Text.
    F("S")->OnGetText = [](TField *f, QString &text, bool display) {
        text = (display ? "show:" : "edit:") + f->AsString();
    };
    // OnSetText takes over SetText entirely; the value is stored only because the handler calls
    // SetAsString itself.
    F("S")->OnSetText = [](TField *f, const QString &text) { f->SetAsString(text.toUpper()); };
    F("S")->SetText("ab");
    EXPECT_EQ(F("S")->AsString(), "AB");
    EXPECT_EQ(F("S")->DisplayText(), "show:AB");
    EXPECT_EQ(F("S")->Text(), "edit:AB");
}

// S was declared with size 5, so longer text keeps only its first five characters, and its
// DisplayWidth matches that size.
TEST_F(FieldTest, TextsLongerThanTheirSizeAreCut) {
    F("S")->SetAsString("abcdefgh");
    EXPECT_EQ(F("S")->AsString(), "abcde");
    const QString memo(5000, u'x');
    F("M")->SetAsString(memo);
    EXPECT_EQ(F("M")->AsString(), memo) << "memos are not cut";
    EXPECT_EQ(F("S")->DisplayWidth(), 5);
}

// A field class of a layer above: it changes what is stored.
class TUpperCaseField : public TField {
public:
    using TField::TField;

protected:
    // Only text values are upper-cased; any other value passes through unchanged.
    void WriteValue(TValue value) override {
        if (value.Is<QString>())
            value = value.Get<QString>().toUpper();
        TField::WriteValue(std::move(value));
    }
};

// This factory has the signature SetDefaultFieldClass takes for a field type.
std::unique_ptr<TField> MakeUpperCaseField(TDataSet *dataSet, const QString &name, TFieldType type, int size,
                                           TFieldKind kind) {
    return std::make_unique<TUpperCaseField>(dataSet, name, type, size, kind);
}

TEST_F(FieldTest, DataSetsMakeTheRegisteredFieldClass) {
    // The registration is used only while fields are created. Restoring the previous class right
    // after CreateDataSet keeps other tests and later tables unaffected, and the field objects
    // already made keep their class.
    const TFieldClass previous = SetDefaultFieldClass(ftString, &MakeUpperCaseField);
    TFDMemTable other;
    other.FieldDefs().Add("S", ftString, 10);
    other.FieldDefs().Add("W", ftWideString, 10);
    other.AddField("P", ftString, 5, TFieldKind::fkCalculated);
    other.CreateDataSet();
    SetDefaultFieldClass(ftString, previous);
    other.Append();
    other.FieldByName("S")->SetAsString("abc");
    other.FieldByName("W")->SetAsString("abc");
    EXPECT_EQ(other.FieldByName("S")->AsString(), "ABC");
    EXPECT_EQ(other.FieldByName("W")->AsString(), "abc") << "only the type registered";
    // P is a calculated field added directly, not from the defs, yet it is still made by the
    // registered factory.
    EXPECT_NE(dynamic_cast<TUpperCaseField *>(other.FieldByName("P")), nullptr) << "persistent fields too";
    F("S")->SetAsString("abc");
    EXPECT_EQ(F("S")->AsString(), "abc") << "fields made before keep their class";
}

TEST_F(FieldTest, EventsValidationAndOldValues) {
    QStringList log;
    // OnValidate runs before the new value takes effect. Throwing here refuses the value, restores
    // the previous one and skips OnChange, as the log shows.
    F("I")->OnValidate = [&](TField *f) {
        log << "validate " + f->AsString();
        if (f->AsInteger() < 0)
            throw EDatabaseError("negative");
    };
    F("I")->OnChange = [&](TField *f) { log << "change " + f->AsString(); };
    F("I")->SetAsInteger(5);
    EXPECT_THROW(F("I")->SetAsInteger(-1), EDatabaseError);
    EXPECT_EQ(F("I")->AsInteger(), 5) << "a refused value is taken back";
    EXPECT_EQ(log, (QStringList{"validate 5", "change 5", "validate -1"}));
    // Post commits 5, so the next Edit reports 5 as the old value.
    t.Post();

    t.Edit();
    F("I")->SetAsInteger(6);
    EXPECT_EQ(F("I")->OldValue(), TValue(5));
    EXPECT_EQ(F("I")->AsInteger(), 6);
    // Cancel drops the pending 6.
    t.Cancel();

    // Read-only blocks writes even in edit state, and the error names the field.
    F("I")->SetReadOnly(true);
    t.Edit();
    try {
        F("I")->SetAsInteger(1);
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Field 'I' cannot be modified");
    }
    EXPECT_FALSE(F("I")->CanModify());
    EXPECT_TRUE(F("F")->CanModify());
}

TEST_F(FieldTest, LookupByNameIgnoresCaseAndTypedCharacters) {
    // Lookup ignores case, and FindField returns null for an unknown name.
    EXPECT_EQ(t.FindField("dt"), F("DT"));
    EXPECT_EQ(t.FindField("Stare"), nullptr);
    EXPECT_EQ(F("I")->Alignment(), TAlignment::taRightJustify);
    EXPECT_EQ(F("S")->Alignment(), TAlignment::taLeftJustify);
    // Float fields accept the run's decimal comma while integer fields refuse it. SetValidChars
    // replaces the accepted set, so 'E' is then refused.
    EXPECT_TRUE(F("F")->IsValidChar(u','));
    EXPECT_FALSE(F("F")->IsValidChar(u'x'));
    EXPECT_FALSE(F("I")->IsValidChar(u','));
    F("F")->SetValidChars(QStringLiteral("+-0123456789,"));
    EXPECT_FALSE(F("F")->IsValidChar(u'E'));
    EXPECT_TRUE(F("S")->IsValidChar(u'x'));
}

}  // namespace
