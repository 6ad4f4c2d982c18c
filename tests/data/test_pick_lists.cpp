// The pick-list convention both ways: lines split into value and caption, a field's value
// shown through its list, and a chosen caption stored back.

#include "data/pick_lists.h"
#include "platform/data/memtable.h"
#include "platform/rtl/format_settings.h"

#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using enum TFieldType;

TEST(PickLines, SplitIntoValueAndCaption) {
    EXPECT_EQ(PickLineCaption(QStringLiteral("1==Da")), QStringLiteral("Da"));
    // Spaces around the value are trimmed when "==" is present.
    EXPECT_EQ(PickLineValue(QStringLiteral(" 2 == Nu ")), QStringLiteral("2"));
    EXPECT_EQ(PickLineCaption(QStringLiteral(" Plain ")), QStringLiteral(" Plain ")) << "no \"==\": unchanged";
    EXPECT_EQ(PickLineValue(QStringLiteral(" Plain ")), QStringLiteral(" Plain "));
    const QStringList yesNo{QStringLiteral("1==Nu"), QStringLiteral("2==Da")};
    EXPECT_EQ(PickListCaptionIndex(QStringLiteral("Da"), yesNo), 1);
    // A line with three pieces still matches on its first piece.
    EXPECT_EQ(PickListCaptionIndex(QStringLiteral("a"), {QStringLiteral("a==b==c")}), 0) << "three pieces: the first";
    EXPECT_EQ(PickListCaptionIndex(QStringLiteral("Poate"), yesNo), -1);
    EXPECT_EQ(PickListIndexOfValue(QStringLiteral("2"), yesNo), 1);
    // Values are matched here, not captions, so a caption alone finds nothing.
    EXPECT_EQ(PickListIndexOfValue(QStringLiteral("Da"), yesNo), -1);
    QStringList pieces;
    // A trailing separator adds no empty last piece.
    SplitText(QStringLiteral("a==b=="), QStringLiteral("=="), pieces);
    EXPECT_EQ(pieces, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}

// One field per type on a single appended row, so each case can set a value without posting.
class PickFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The run's format settings are set before any value is shown as text.
        SetRunFormatSettings();
        t.FieldDefs().Add("I", ftInteger);
        t.FieldDefs().Add("S", ftString, 10);
        t.FieldDefs().Add("L", ftBoolean);
        t.FieldDefs().Add("B", ftFMTBcd, 2).precision = 12;
        t.FieldDefs().Add("D", ftDate);
        t.FieldDefs().Add("C", ftLargeint);
        t.CreateDataSet();
        t.Append();
    }
    TField *F(const char *name) { return t.FieldByName(name); }
    TFDMemTable t;
};

TEST_F(PickFieldTest, ValuesShowTheirCaptions) {
    struct Case {
        const char *field;
        TValue value;
        QStringList list;
        const char *text;
        int index;
    } cases[] = {
        {"I", 3, {"1==A", "3==C"}, "C", 1},
        {"I", 2, {"X", "Y", "Z"}, "Y", 1},
        {"I", 9, {"1==A", "!=Altul"}, "Altul", 8},
        {"I", 9, {"1==A", "3==C"}, "", 8},
        {"B", TBcd(3), {"1==A", "3==C"}, "C", 1},
        {"S", "K7", {"K1==Unu", "K7==Sapte"}, "Sapte", 1},
        {"S", "2", {"A", "B"}, "B", 1},
        {"L", true, {"Nu", "Da"}, "Da", 1},
        {"L", false, {" Nu ", "Da"}, " Nu ", 0},
        {"I", TValue(), {"A"}, " ", 0},
        {"D", QDate(2024, 1, 2), {"A"}, "", 0},
    };
    // For integer fields the returned index is the value minus 1, even past the list's end (9
    // gives 8). A "!" line is the caption for values no line matches. Without a "!" line the
    // caption is empty. A string holding a number picks a plain line by position. A null value
    // shows " ", and a date shows nothing.
    for (const Case &c : cases) {
        F(c.field)->SetValue(c.value);
        // The preset text shows that every call overwrites it, even with an empty caption.
        QString text = QStringLiteral("stale");
        EXPECT_EQ(FieldToPickText(F(c.field), text, &c.list), c.index) << c.field << " " << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.field;
    }
    QString text;
    // A null field gives "?!" and index 0.
    EXPECT_EQ(FieldToPickText(nullptr, text, nullptr), 0);
    EXPECT_EQ(text, QStringLiteral("?!"));
    F("I")->SetAsInteger(4);
    EXPECT_EQ(FieldToPickText(F("I"), text, nullptr), 3) << "without a list: the position";
}

TEST_F(PickFieldTest, ChosenCaptionsStoreTheirValues) {
    const QStringList coded{"10==Zece", "20==Douazeci", "Fara cod"};
    // A coded line stores its value part, 20. The editor's "1" is ignored.
    PickTextToField(F("I"), QStringLiteral("Douazeci"), QStringLiteral("1"), &coded);
    EXPECT_EQ(F("I")->AsInteger(), 20);
    // "Fara cod" is the third line, index 2, so 2 + 1 = 3 is stored.
    PickTextToField(F("I"), QStringLiteral("Fara cod"), QStringLiteral("1"), &coded);
    EXPECT_EQ(F("I")->AsInteger(), 3) << "a plain line: its position + 1";
    // No line matches, so the editor text is parsed. It needs 64 bits, beyond a 32-bit int.
    PickTextToField(F("C"), QStringLiteral("Altceva"), QStringLiteral("7000000000"), &coded);
    EXPECT_EQ(F("C")->AsLargeInt(), 7000000000LL) << "no line: the editor's value, 64-bit";
    const QStringList texts{"K1==Unu", "K7==Sapte"};
    PickTextToField(F("S"), QStringLiteral("Sapte"), QStringLiteral("?"), &texts);
    EXPECT_EQ(F("S")->AsString(), QStringLiteral("K7"));
    // An unmatched caption on a string field stores the editor text unchanged.
    PickTextToField(F("S"), QStringLiteral("Nimic"), QStringLiteral("liber"), &texts);
    EXPECT_EQ(F("S")->AsString(), QStringLiteral("liber"));
    // With no list, the editor text is converted to the field's boolean.
    PickTextToField(F("L"), QStringLiteral("Da"), QStringLiteral("True"), nullptr);
    EXPECT_TRUE(F("L")->AsBoolean());
}

}  // namespace
