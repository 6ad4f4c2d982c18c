#include "platform/rtl/string_helpers.h"

#include <gtest/gtest.h>

namespace {

TEST(Strings, PosIsOneBased) {
    EXPECT_EQ(Pos("b", "abc"), 2);
    EXPECT_EQ(Pos("a", "abc"), 1);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Pos("B", "abc"), 0);  // case matters
    EXPECT_EQ(PosEx("a", "abca", 2), 4);
    EXPECT_EQ(PosEx("a", "abca", 4), 4);
    EXPECT_EQ(PosEx("a", "abca", 5), 0);
    EXPECT_EQ(PosEx("a", "abca", 0), 0);
}

TEST(Strings, CopyToleratesAnyRange) {
    const struct {
        int index, count;
        const char *expected;
    } cases[] = {{2, 3, "bcd"}, {1, 6, "abcdef"}, {0, 2, "ab"}, {-5, 2, "ab"}, {5, 10, "ef"},
                 {7, 1, ""},    {6, 1, "f"},      {2, 0, ""},   {2, -1, ""}};
    for (const auto &c : cases) EXPECT_EQ(Copy("abcdef", c.index, c.count), c.expected) << c.index << "," << c.count;
}

TEST(Strings, DeleteAndInsert) {
    const struct {
        int index, count;
        const char *expected;
    } deletions[] = {{2, 3, "aef"}, {0, 2, "abcdef"}, {7, 1, "abcdef"}, {5, 100, "abcd"}, {1, 0, "abcdef"}, {1, 6, ""}};
    for (const auto &c : deletions) {
        QString s = "abcdef";
        Delete(s, c.index, c.count);
        EXPECT_EQ(s, c.expected) << c.index << "," << c.count;
    }
    const struct {
        int index;
        const char *expected;
    } insertions[] = {{2, "aXYbc"}, {1, "XYabc"}, {0, "XYabc"}, {4, "abcXY"}, {10, "abcXY"}};
    for (const auto &c : insertions) {
        QString s = "abc";
        Insert("XY", s, c.index);
        EXPECT_EQ(s, c.expected) << c.index;
    }
}

TEST(Strings, StringReplace) {
    EXPECT_EQ(StringReplace("a,b,c", ",", "."), "a.b,c");
    EXPECT_EQ(StringReplace("a,b,c", ",", ".", rfReplaceAll), "a.b.c");
    EXPECT_EQ(StringReplace("Abc abc", "ABC", "x", rfReplaceAll | rfIgnoreCase), "x x");
    EXPECT_EQ(StringReplace("Abc abc", "ABC", "x", rfIgnoreCase), "x abc");
    EXPECT_EQ(StringReplace("Abc abc", "ABC", "x", rfReplaceAll), "Abc abc");
    EXPECT_EQ(StringReplace("C:\\a\\b", "\\", "\\\\", rfReplaceAll), "C:\\\\a\\\\b");
    EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
}

TEST(Strings, QuotedStr) {
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(QuotedStr(""), "''");
}

TEST(Strings, UpperCaseOnlyAsciiAnsiUpperCaseAll) {
    EXPECT_EQ(UpperCase(QStringLiteral("qrx_firmă")), QStringLiteral("QRX_FIRMă"));
    EXPECT_EQ(AnsiUpperCase(QStringLiteral("qrx_firmă")), QStringLiteral("QRX_FIRMĂ"));
}

TEST(Strings, TrimRemovesControlsAndBlanks) {
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a \x01"), "  a");
    EXPECT_EQ(Trim(QStringLiteral("\u00A0a\u00A0")), QStringLiteral("\u00A0a\u00A0"));  // no-break space stays
    EXPECT_EQ(Trim("   "), "");
}

TEST(Strings, SameTextAndCompareTextFoldOnlyAscii) {
    EXPECT_TRUE(SameText("SAF", "saf"));
    EXPECT_FALSE(SameText("saf", "safe"));
    EXPECT_FALSE(SameText(QStringLiteral("ă"), QStringLiteral("Ă")));
    EXPECT_LT(CompareText("a", "B"), 0);
    EXPECT_GT(CompareText("abc", "AB"), 0);
    EXPECT_EQ(CompareText("MANUAL", "manual"), 0);
}

}  // namespace
