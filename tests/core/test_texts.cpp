// TmlText: storing a text, its lines and its apostrophe-delimited cells.
#include "core/text_object.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace {

struct TTextCase {
    const char16_t *given;
    const char16_t *stored;
};

class TmlTextTest : public ::testing::Test {
protected:
    TmlText text{QStringLiteral("mlTest"), nullptr};

    void Set(const char16_t *value) { text.SetText(QString::fromUtf16(value)); }
};

TEST_F(TmlTextTest, SetTextDropsOneFinalLineBreakOfLongerTexts) {
    const TTextCase cases[] = {
        {u"abc\r\n", u"abc"},
        {u"\r\n", u""},
        {u"\r", u"\r"},
        {u"\n", u"\n"},
        {u"x", u"x"},
        {u"abc\r\n\r\n", u"abc\r\n"},
        {u"abc\n", u"abc\n"},
        {u"abc\r", u"abc\r"},
        {u"", u""},
    };
    for (const TTextCase &c : cases) {
        Set(c.given);
        EXPECT_EQ(text.Text(), QString::fromUtf16(c.stored)) << QString::fromUtf16(c.given).toStdString();
    }
}

TEST_F(TmlTextTest, TextPropertyGoesThroughSetText) {
    EXPECT_EQ(text.objectName(), QStringLiteral("mlTest"));
    text.setProperty("Text", QStringLiteral("Eroare: %s\r\n"));
    EXPECT_EQ(text.Text(), QStringLiteral("Eroare: %s"));
    EXPECT_EQ(text.property("Text").toString(), QStringLiteral("Eroare: %s"));
}

TEST_F(TmlTextTest, LinieSplitsAtCrLfLfAndCr) {
    Set(u"a\r\nb\nc\rd");
    EXPECT_EQ(text.Linie(0), QStringLiteral("a"));
    EXPECT_EQ(text.Linie(1), QStringLiteral("b"));
    EXPECT_EQ(text.Linie(2), QStringLiteral("c"));
    EXPECT_EQ(text.Linie(3), QStringLiteral("d"));

    Set(u"a\r\n\r\nb");
    EXPECT_EQ(text.Linie(1), QString());
    EXPECT_EQ(text.Linie(2), QStringLiteral("b"));
}

TEST_F(TmlTextTest, LineIndexOutsideTheLinesRaisesListIndexError) {
    Set(u"a\r\nb\r\n");  // the stored final break adds no line
    const int outside[] = {2, -1};
    for (int index : outside) {
        try {
            (void)text.Linie(index);
            ADD_FAILURE() << "no error for line " << index;
        } catch (const ETextIndexError &e) {
            EXPECT_EQ(e.Index(), index);
            EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
    EXPECT_THROW(text.SetLinie(2, QStringLiteral("x")), ETextIndexError);
    EXPECT_EQ(text.Text(), QStringLiteral("a\r\nb"));

    Set(u"");
    EXPECT_THROW((void)text.Linie(0), ETextIndexError);
    EXPECT_THROW((void)text.Celula(0, 0), ETextIndexError);
}

TEST_F(TmlTextTest, WritingALineStoresEveryLineWithCrLf) {
    Set(u"abc");
    text.SetLinie(0, QStringLiteral("xyz"));
    EXPECT_EQ(text.Text(), QStringLiteral("xyz\r\n"));
    EXPECT_EQ(text.RowCount(), 1);

    Set(u"a\nb\rc");
    text.SetLinie(1, QStringLiteral("B"));
    EXPECT_EQ(text.Text(), QStringLiteral("a\r\nB\r\nc\r\n"));
}

TEST_F(TmlTextTest, CelulaReadsBetweenOddAndEvenApostrophes) {
    Set(u"'F' 'Facturi' 'Intrari'\r\n'x''' y");
    EXPECT_EQ(text.Celula(0, 0), QStringLiteral("F"));
    EXPECT_EQ(text.Celula(0, 1), QStringLiteral("Facturi"));
    EXPECT_EQ(text.Celula(0, 2), QStringLiteral("Intrari"));
    EXPECT_EQ(text.Celula(0, 3), QString());
    EXPECT_EQ(text.Celula(1, 0), QStringLiteral("x"));
    EXPECT_EQ(text.Celula(1, 1), QString());  // third and fourth apostrophe are adjacent
    EXPECT_EQ(text.Celula(0, -1), QString());

    Set(u"'a' 'b'");
    EXPECT_EQ(text.Celula(0, 5), QString());
    Set(u"'a' 'b");
    EXPECT_EQ(text.Celula(0, 1), QString());
}

TEST_F(TmlTextTest, CelulaWriteReplacesTheCellAndWritesTheLineBack) {
    Set(u"'F' 'Facturi' 'Intrari'\r\nsecond");
    text.SetCelula(0, 1, QStringLiteral("Vanzari"));
    EXPECT_EQ(text.Text(), QStringLiteral("'F' 'Vanzari' 'Intrari'\r\nsecond\r\n"));
    text.SetCelula(0, 0, QString());
    EXPECT_EQ(text.Linie(0), QStringLiteral("'' 'Vanzari' 'Intrari'"));

    Set(u"'a' b");
    text.SetCelula(0, 1, QStringLiteral("x"));
    EXPECT_EQ(text.Text(), QStringLiteral("'a' b"));
}

TEST_F(TmlTextTest, RowCountIgnoresBlanksAndControlsAtBothEnds) {
    const std::pair<const char16_t *, int> cases[] = {
        {u"", 0},        {u" \r\n\t ", 0}, {u"a\r\nb\r\n", 2},
        {u" a\nb ", 2},  {u"\r\na", 1},    {u"a\r\n\r\nb", 3},
    };
    for (const auto &[value, rows] : cases) {
        Set(value);
        EXPECT_EQ(text.RowCount(), rows) << QString::fromUtf16(value).toStdString();
    }
}

TEST_F(TmlTextTest, ColCountHalvesTheApostrophesOfTheFirstLine) {
    const std::pair<const char16_t *, int> cases[] = {
        {u"'a' 'b'\r\n'c'", 2}, {u"abc", 0}, {u"'a' '", 1}, {u"\n'a'", 0}, {u"'a' 'b\r'c'", 1},
    };
    for (const auto &[value, cols] : cases) {
        Set(value);
        EXPECT_EQ(text.ColCount(), cols) << QString::fromUtf16(value).toStdString();
    }
}

TEST(FormatPlaceholders, FillsThePlaceholdersInOrder) {
    struct TCase {
        const char16_t *text;
        QStringList values;
        const char16_t *filled;
    };
    const TCase cases[] = {
        {u"Aliasul nu poate contine caracterul special: '%s' ##Alias: %s", {"-", "Pret-X"},
         u"Aliasul nu poate contine caracterul special: '-' ##Alias: Pret-X"},
        {u"Eroare: %s", {"50%s off"}, u"Eroare: 50%s off"},  // a value is not filled again
        {u"%s luata de %s.", {"Fisa"}, u"Fisa luata de %s."},
        {u"Fara valori", {"x"}, u"Fara valori"},
        {u"%s%s", {"a", "b"}, u"ab"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(FormatPlaceholders(QString::fromUtf16(c.text), c.values), QString::fromUtf16(c.filled));
}

}  // namespace
