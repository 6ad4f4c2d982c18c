// Typed texts checked before they are stored, and what a failed commit of a cell says.

#include "core/text_modules.h"
#include "data/numeric_text.h"
#include "platform/data/memtable.h"
#include "platform/rtl/format_settings.h"

#include <gtest/gtest.h>
#include <optional>

// Lets gtest print QString values, in quotes, when an EXPECT_EQ on texts fails.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using enum TFieldType;

// A fresh table of six columns of different types, checked under the run's format settings, which
// every case below depends on.
class NumericTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRunFormatSettings();  // "," decimals, "." thousands
        // Size 2 is the number of decimals and precision 5 the total digits, so at most 3 digits
        // stand before the comma, as the messages in ACommitErrorSaysWhatWasWrong state.
        t.FieldDefs().Add("P52", ftFMTBcd, 2).precision = 5;
        t.FieldDefs().Add("B", ftBCD, 4).precision = 18;
        t.FieldDefs().Add("F", ftFloat);
        t.FieldDefs().Add("I", ftInteger);
        t.FieldDefs().Add("D", ftDate);
        t.FieldDefs().Add("S", ftString, 10);
        t.CreateDataSet();
        // The mask keeps its literal dots in the text, so an empty date arrives as a picture of
        // dots and spaces.
        t.FieldByName("D")->SetEditMask(QStringLiteral("99.99.9999;1;_"));
    }
    TField *F(const char *name) { return t.FieldByName(name); }

    // The text as stored, or the problem.
    std::optional<TNumericTextProblem> Problem(const char *field, QString &text) {
        try {
            ValidateNumericText(F(field), text);
            return std::nullopt;
        } catch (const ENumericTextError &error) {
            return error.Problem();
        }
    }
    TFDMemTable t;
};

TEST_F(NumericTextTest, ExactDecimalsMustFitTheColumn) {
    using enum TNumericTextProblem;
    struct Case {
        const char *field;
        const char *typed;
        std::optional<TNumericTextProblem> problem;
        const char *kept;
    } cases[] = {
        {"P52", "12,34", std::nullopt, "12,34"},
        {"P52", "123,4", std::nullopt, "123,4"},
        {"P52", "-12,3", std::nullopt, "-12,3"},
        {"P52", "123,45", std::nullopt, "123,45"},  // five digits fit, sign and comma aside
        {"P52", "-123,45", std::nullopt, "-123,45"},
        {"P52", "0012,50", std::nullopt, "0012,50"},
        {"P52", "1.234", TooManyDigits, ""},        // the thousand separator goes first
        {"P52", "1234", TooManyDigits, ""},
        {"P52", "1,234", TooManyDecimals, ""},
        {"P52", "abc", NotANumber, ""},
        {"P52", "2**3", NotANumber, ""},
        {"P52", "5/0", DivisionByZero, ""},
        {"P52", "", std::nullopt, ""},
        {"B", "1.000.000,1234", std::nullopt, "1000000,1234"},
        {"F", "1.234,5", std::nullopt, "1234,5"},
        {"F", "abc", std::nullopt, "abc"},  // a float field rejects it when storing
        {"I", "12.000", std::nullopt, "12000"},
        {"S", "1.2", std::nullopt, "1.2"},
    };
    // Each case checks the problem and the text left behind. Every failing case leaves the text
    // empty, and passing numeric cases keep it without thousand separators.
    for (const Case &c : cases) {
        QString text = QString::fromUtf8(c.typed);
        EXPECT_EQ(Problem(c.field, text), c.problem) << c.field << " " << c.typed;
        EXPECT_EQ(text, QString::fromUtf8(c.kept)) << c.field << " " << c.typed;
    }
}

// Only a picture with nothing typed is emptied. With one digit typed, the whole picture is kept
// for the date check to judge.
TEST_F(NumericTextTest, AnEmptyDatePictureBecomesEmpty) {
    QString text = QStringLiteral("  .  .    ");
    ValidateNumericText(F("D"), text);
    EXPECT_EQ(text, QString());
    text = QStringLiteral("01.  .    ");
    ValidateNumericText(F("D"), text);
    EXPECT_EQ(text, QStringLiteral("01.  .    "));
    // Without a mask the empty picture is all blanks and is emptied too.
    F("D")->SetEditMask(QString());
    text = QStringLiteral("        ");
    ValidateNumericText(F("D"), text);
    EXPECT_EQ(text, QString()) << "without a mask the picture has no separators";
}

// With a null error, CellCommitErrorText judges the typed text itself. With an error given, it
// returns that error's own message.
TEST_F(NumericTextTest, ACommitErrorSaysWhatWasWrong) {
    CreateFrameworkTextModules();
    struct Case {
        const char *field;
        const char *typed;
        const char *message;
    } cases[] = {
        {"P52", "1234", "Valoarea depaseste precizia coloanei: cel mult 3 cifre inainte de virgula"},
        {"P52", "1,234", "Valoarea depaseste precizia coloanei: cel mult 2 zecimale"},
        {"P52", "12a", "Valoarea \"12a\" nu este un numar"},
        {"P52", "5/0", "Impartire la zero in \"5/0\""},
        {"P52", "1,2", "Valoarea depaseste precizia coloanei"},  // fits: the field refused it otherwise
        {"D", "31.02.2024", "Data este eronata !!"},
        {"F", "abc", "Valoarea \"abc\" nu este un numar"},
        {"F", "1,2,3", "Valoarea \"1,2,3\" nu este un numar"},
        {"I", "-", "Valoarea \"-\" nu este un numar"},
        {"I", "99999999999", "Valoarea depaseste precizia coloanei"},
        {"S", "x", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CellCommitErrorText(F(c.field), QString::fromUtf8(c.typed), nullptr), QString::fromUtf8(c.message))
            << c.field << " " << c.typed;
    // Five digits before the comma exceed the limit of 3, so validation throws an error whose
    // message is compared below.
    QString text = QStringLiteral("99999");
    try {
        ValidateNumericText(F("P52"), text);
        FAIL() << "too many digits";
    } catch (const ENumericTextError &error) {
        EXPECT_EQ(CellCommitErrorText(F("P52"), QString(), &error), error.Message()) << "the validation's own words";
    }
}

}  // namespace

// IntToShortStr replaces whatever text held. INT_MIN, at 11 characters with its sign, is the
// longest possible result.
TEST(ShortNumberText, EveryValueInDecimalWithinElevenCharacters) {
    const struct {
        qint32 value;
        const char *text;
    } cases[] = {
        {0, "0"}, {7, "7"}, {-15, "-15"}, {1000000, "1000000"},
        {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"},
    };
    for (const auto &c : cases) {
        // The old content is there to show that the result overwrites it rather than being
        // appended.
        QString text = QStringLiteral("vechi");
        IntToShortStr(c.value, text);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.value;
        EXPECT_LE(text.size(), 11);
    }
}
