#include "core/shared_records.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <gtest/gtest.h>
#include <utility>

#include <memory>
#include <vector>

namespace {

TEST(ButtonList, GrowsBy16AndKeepsEntries) {
    std::vector<std::unique_ptr<QPushButton>> buttons;
    TQuorButtonList list;
    for (int i = 0; i < 17; ++i) {
        buttons.push_back(std::make_unique<QPushButton>());
        list.Add(buttons.back().get(), i % 2 == 0);
        EXPECT_EQ(list.Capacity(), i < 16 ? 16 : 32);
    }
    ASSERT_EQ(list.Count(), 17);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(list.GetButton(i), buttons[i].get()) << i;
        EXPECT_EQ(list.GetEnabled(i), i % 2 == 0) << i;
    }
}

TEST(ButtonList, IndexesOutsideTheListAnswerNothing) {
    QPushButton button;
    TQuorButtonList list;
    list.Add(&button, true);
    EXPECT_FALSE(list.GetEnabled(1));  // equal to Count
    EXPECT_EQ(list.GetButton(1), nullptr);
    EXPECT_FALSE(list.GetEnabled(-1));
    list.SetEnabled(1, true);  // nothing
    list.Delete(5);            // nothing
    EXPECT_EQ(list.Count(), 1);

    list.SetEnabled(0, false);
    EXPECT_FALSE(list.GetEnabled(0));
    list.Delete(0);  // the entry stays without its button
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetButton(0), nullptr);
}

TEST(ButtonList, DestroyedButtonIsNoDanglingEntryAndTheListIsBounded) {
    TQuorButtonList list;
    auto button = std::make_unique<QPushButton>();
    list.Add(button.get(), true);
    button.reset();
    EXPECT_EQ(list.GetButton(0), nullptr);

    for (int i = 1; i <= QuorButtonArrayHigh; ++i)
        list.Add(nullptr, false);
    EXPECT_EQ(list.Count(), QuorButtonArrayHigh + 1);
    EXPECT_THROW(list.Add(nullptr, false), std::out_of_range);
}

TEST(ParsingTokens, AddMarksNamesAndRefusesDuplicates) {
    TCstParsingTokens tokens;
    tokens.Add("FIRMA", "Alfa SRL", true);
    EXPECT_EQ(tokens.GetItems(0), "<<FIRMA>>");
    EXPECT_EQ(tokens.GetItemValue("<<firma>>"), "Alfa SRL");
    try {
        tokens.Add("Firma", "x", true);
        FAIL() << "duplicate accepted";
    } catch (const EParsingTokensError &error) {
        EXPECT_STREQ(error.what(), "TCstParsingTokens.Add: Item already exists!");
    }
    EXPECT_NO_THROW(tokens.Add("FIRMA", "plain"));  // unmarked: another name
    EXPECT_EQ(tokens.Count(), 2);

    tokens.Del("firma", true);
    EXPECT_EQ(tokens.Count(), 1);
    EXPECT_EQ(tokens.GetItems(0), "FIRMA");
    tokens.Del("absent");
    EXPECT_EQ(tokens.Count(), 1);
    EXPECT_EQ(tokens.GetItems(1), "");
    EXPECT_EQ(tokens.GetItems(-1), "");
}

TEST(ParsingTokens, SetItemValueAppendsReplacesAndDeletes) {
    TCstParsingTokens tokens;
    tokens.SetItemValue("An", "2024");
    tokens.SetItemValue("Luna", "03");
    tokens.SetItemValue("AN", "2025");  // same name, another case: replaced in place
    EXPECT_EQ(tokens.Count(), 2);
    EXPECT_EQ(tokens.GetItems(0), "An");
    EXPECT_EQ(tokens.GetItemValue("an"), "2025");
    tokens.SetItemValue("an", "");  // empty value deletes
    EXPECT_EQ(tokens.Count(), 1);
    tokens.SetItemValue("Gol", "");  // a missing name is added, empty: "Gol="
    EXPECT_EQ(tokens.Count(), 2);
    EXPECT_EQ(tokens.GetItems(1), "Gol");
    EXPECT_EQ(tokens.GetItemValue("Gol"), "");
    QString target = QStringLiteral("[Gol]Luna");
    TCstParsingTokens *const programWide = std::exchange(ParsingTokens, &tokens);
    TCstParsingTokens::ReplaceTokens(target);  // the empty token takes its name out
    ParsingTokens = programWide;
    EXPECT_EQ(target, "[]03");
    tokens.SetItemValue("Gol", "");  // now present: the empty value deletes it
    EXPECT_EQ(tokens.Count(), 1);
    tokens.Add("Expr", "a=b");  // the value may hold "="
    EXPECT_EQ(tokens.GetItemValue("Expr"), "a=b");
    tokens.Clear();
    EXPECT_EQ(tokens.Count(), 0);
}

TEST(ParsingTokens, ReplaceTokensUsesTheProgramWideListInOrder) {
    FinalizeSharedRecords();
    QString target = "<<FIRMA>> luna <<LUNA>>";
    TCstParsingTokens::ReplaceTokens(target);  // no list: unchanged
    EXPECT_EQ(target, "<<FIRMA>> luna <<LUNA>>");

    InitializeSharedRecords();
    ASSERT_NE(ParsingTokens, nullptr);
    ParsingTokens->Add("FIRMA", "Alfa <<LUNA>>", true);
    ParsingTokens->Add("LUNA", "03", true);
    target = "<<firma>> luna <<Luna>>";
    TCstParsingTokens::ReplaceTokens(target);
    // Lines apply in order, so a value holding a later name is replaced as well.
    EXPECT_EQ(target, "Alfa 03 luna 03");
    FinalizeSharedRecords();
    EXPECT_EQ(ParsingTokens, nullptr);
}

TEST(SharedRecords, MetricsAndWorkingPeriodAtStart) {
    EXPECT_EQ(WorkingMonth, 0);
    EXPECT_EQ(WorkingYear, 0);
    InitializeSharedRecords();
    for (int n : {1, 4, 8, 14, 50})
        EXPECT_EQ(ScaledMetrics[n], n);
    FinalizeSharedRecords();
    WorkMonth = 5;  // one variable under both names
    EXPECT_EQ(WorkingMonth, 5);
    WorkingMonth = 0;
}

TEST(DesignHitTest, ZonesInOrder) {
    const QRect control(100, 200, 60, 60);  // corners 10 x 10
    const std::pair<QPoint, int> rows[] = {
        {{100, 200}, HTTOPLEFT},   {{109, 209}, HTTOPLEFT},    {{159, 200}, HTTOPRIGHT},
        {{100, 259}, HTBOTTOMLEFT}, {{159, 259}, HTBOTTOMRIGHT}, {{130, 255}, HTBOTTOM},
        {{155, 230}, HTRIGHT},      {{130, 205}, HTTOP},        {{105, 230}, HTLEFT},
        {{130, 230}, HTCAPTION},    {{110, 210}, HTCAPTION},    {{300, 300}, HTCAPTION},
    };
    for (const auto &[point, code] : rows)
        EXPECT_EQ(DesignHitTest(control, point), code) << point.x() << "," << point.y();
}

TEST(DesignHitTest, SmallControlsUseAThirdOfTheSide) {
    const QRect low(0, 0, 60, 12);  // corners 4 high, 10 wide
    EXPECT_EQ(DesignHitTest(low, {0, 3}), HTTOPLEFT);
    EXPECT_EQ(DesignHitTest(low, {0, 4}), HTLEFT);
    EXPECT_EQ(DesignHitTest(low, {0, 8}), HTBOTTOMLEFT);
    EXPECT_EQ(DesignHitTest(low, {30, 5}), HTCAPTION);
    const QRect high(0, 0, 60, 60);
    EXPECT_EQ(DesignHitTest(high, {0, 9}), HTTOPLEFT);
    EXPECT_EQ(DesignHitTest(high, {0, 10}), HTLEFT);
    const QRect third(0, 0, 29, 29);  // 29 div 3 = 9: not limited
    EXPECT_EQ(DesignHitTest(third, {0, 8}), HTTOPLEFT);
    EXPECT_EQ(DesignHitTest(third, {0, 9}), HTLEFT);
}

TEST(DesignHitTest, WidgetUsesScreenCoordinates) {
    QWidget widget;
    widget.setGeometry(40, 50, 60, 60);
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(DesignNCHitTest(&widget, origin), HTTOPLEFT);
    EXPECT_EQ(DesignNCHitTest(&widget, origin + QPoint(30, 30)), HTCAPTION);
}

TEST(DrawTextInRect, MeasuresWithoutDrawingAndDraws) {
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);

    QRect shortRect(10, 10, 5, 5);
    const int height = DrawTextInRect(painter, "Wg", shortRect, DT_CALCRECT | DT_SINGLELINE);
    QRect longRect(10, 10, 5, 5);
    DrawTextInRect(painter, "Wg Wg Wg Wg", longRect, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_GT(height, 0);
    EXPECT_EQ(shortRect.height(), height);
    EXPECT_EQ(shortRect.topLeft(), QPoint(10, 10));
    EXPECT_GT(longRect.width(), shortRect.width());
    // "&&" is one "&": no wider than the text without it.
    QRect prefixed(0, 0, 1, 1), plain(0, 0, 1, 1);
    DrawTextInRect(painter, "A&&B", prefixed, DT_CALCRECT);
    DrawTextInRect(painter, "A&B", plain, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(prefixed.width(), plain.width());

    QRect wrap(0, 0, 40, 10);
    const int wrapped = DrawTextInRect(painter, "unu doi trei patru cinci", wrap, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(wrapped, height);
    EXPECT_LE(wrap.width(), 60);
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));  // measuring drew nothing

    QRect target(0, 0, 200, 100);
    const int drawnHeight = DrawTextInRect(painter, "Wg", target, DT_SINGLELINE);
    EXPECT_EQ(drawnHeight, height);
    EXPECT_EQ(target, QRect(0, 0, 200, 100));
    painter.end();
    bool inked = false;
    for (int y = 0; y < height && !inked; ++y)
        for (int x = 0; x < 40 && !inked; ++x)
            inked = image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(inked);
}

}  // namespace
