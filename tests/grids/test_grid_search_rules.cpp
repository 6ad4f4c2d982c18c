// The text rules of the incremental search and the multi-selection's marks, apart from a grid.

#include "grids/grid_marks.h"
#include "grids/grid_search.h"

#include <gtest/gtest.h>

TEST(GridSearchRules, SearchTextPosIgnoresCase) {
    EXPECT_EQ(SearchTextPos(QStringLiteral("pop"), QStringLiteral("POPESCU")), 1);
    EXPECT_EQ(SearchTextPos(QStringLiteral("esc"), QStringLiteral("Popescu")), 4);
    EXPECT_EQ(SearchTextPos(QStringLiteral("x"), QStringLiteral("Popescu")), 0);
}

TEST(GridSearchRules, CtrlRightTakesTheValueUpToTheNextBlank) {
    struct Case {
        const char *value;
        const char *search;
        const char *expected;
        bool changed;
    };
    const Case cases[] = {
        {"ALFA BETA", "Al", "ALFA ", true},            // the value's characters, with the blank
        {"ALFA BETA", "ALFA", "ALFA ", true},          // standing on the blank adds only it
        {"ALFA BETA GAMA", "alfa ", "ALFA BETA ", true},
        {"ALFA BETA", "ALFA B", "ALFA BETA", true},    // the last word has no blank after it
        {"ALFA BETA", "ALFA BETA", "ALFA BETA", false},
        {"ALFA BETA", "BE", "BE", false},              // the value does not start with it
    };
    for (const Case &c : cases) {
        QString search = QString::fromUtf8(c.search);
        EXPECT_EQ(ExtendSearchByWord(QString::fromUtf8(c.value), search), c.changed) << c.value << " / " << c.search;
        EXPECT_EQ(search, QString::fromUtf8(c.expected)) << c.value << " / " << c.search;
    }
}

TEST(GridSearchRules, CtrlLeftDropsTheLastWord) {
    EXPECT_EQ(DropLastSearchWord(QStringLiteral("ALFA BETA")), QStringLiteral("ALFA "));
    EXPECT_EQ(DropLastSearchWord(QStringLiteral("ALFA BETA ")), QStringLiteral("ALFA "));
    EXPECT_EQ(DropLastSearchWord(QStringLiteral("ALFA ")), QString());
    EXPECT_EQ(DropLastSearchWord(QStringLiteral("ALFA")), QString());
}

TEST(GridMarks, KeysAreSixtyFourBitAndMarkedOnce) {
    TGridMarks marks;
    const qint64 big = 0x100000001LL;  // the same low 32 bits as 1
    EXPECT_TRUE(marks.Add(1));
    EXPECT_TRUE(marks.Add(big));
    EXPECT_FALSE(marks.Add(1));
    EXPECT_EQ(marks.Count(), 2);
    EXPECT_TRUE(marks.Contains(big));
    EXPECT_FALSE(marks.Invert(1));
    EXPECT_FALSE(marks.Contains(1));
    EXPECT_TRUE(marks.Contains(big));
    EXPECT_TRUE(marks.Invert(-5));
    EXPECT_EQ(marks.Keys(), (std::vector<qint64>{big, -5}));
    EXPECT_FALSE(marks.Remove(7));
    marks.Clear();
    EXPECT_TRUE(marks.IsEmpty());
}
