// The calculator strip of an edit form, driven by clicks and keys: numbers added by the grids
// after the pressed operator, the live value (red while the text does not evaluate), Enter and
// "=" taking the value back, Back and Clear, and the grids' entry point while folded and open.

#include "controls/buttons/touch_buttons.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/calculator.h"
#include "controls/forms/panel.h"
#include "controls/forms/panels.h"
#include "controls/themes/image_source.h"
#include "platform/rtl/format_settings.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages instead of raw bytes.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

class CalculatorTest : public ::testing::Test {
protected:
    // The separators are fixed to comma for decimals and point for thousands, so every expected
    // string below can rely on that format.
    void SetUp() override {
        saved_ = FormatSettings();
        FormatSettings().DecimalSeparator = u',';
        FormatSettings().ThousandSeparator = u'.';
        form_.resize(900, 200);
        calc_ = AttachCalculator(&form_);
        form_.show();
        // The window is activated and the strip unfolded, so keys and clicks reach the
        // calculator's controls.
        QApplication::setActiveWindow(&form_);
        calc_->CompPanel->SetHidden(false);
        QApplication::processEvents();
    }
    // Restores the format settings saved in SetUp, so later tests keep their own separators.
    void TearDown() override { FormatSettings() = saved_; }

    QString Text() const { return calc_->SComp->text(); }
    // The value shown by the strip, formatted with the decimal comma.
    QString Value() const { return calc_->SmartResult->Caption(); }
    // The value turns red when the text in the edit does not evaluate.
    bool Red() const { return calc_->SmartResult->Color() == clRed; }
    // Focus first, so the typed keys go through the edit's own key handling.
    void Type(const QString &keys) {
        calc_->SComp->setFocus();
        QTest::keyClicks(calc_->SComp, keys);
    }

    TFormatSettings saved_;
    TQuorForm form_;
    TFrmSmartComp *calc_ = nullptr;
};

}  // namespace

// A new form gets a folded strip inside it, and asking again returns the same calculator.
TEST_F(CalculatorTest, StripIsMadeFoldedInsideTheForm) {
    TQuorForm other;
    TFrmSmartComp *calc = AttachCalculator(&other);
    EXPECT_EQ(calc->CompPanel->parentWidget(), &other);
    EXPECT_TRUE(calc->CompPanel->Hidden());
    EXPECT_FALSE(CalculatorOpen(&other));
    EXPECT_EQ(AttachCalculator(&other), calc) << "one calculator per form";
    EXPECT_EQ(calc->SComp->text(), SmartCompPlaceholder);
}

// The first number is added alone; each later number is joined to the text by the operator that is
// pressed.
TEST_F(CalculatorTest, AddedNumbersTakeThePressedOperator) {
    calc_->SCAdd(5);
    EXPECT_EQ(Text(), "5");
    EXPECT_EQ(Value(), "5");
    QTest::mouseClick(calc_->BOri, Qt::LeftButton);
    EXPECT_TRUE(calc_->BOri->isChecked());
    // The operator buttons act as a group, so pressing "*" releases "+".
    EXPECT_FALSE(calc_->BPlus->isChecked()) << "one operator pressed at a time";
    calc_->SCAdd(3);
    EXPECT_EQ(Text(), "5*3");
    EXPECT_EQ(Value(), "15");
    QTest::mouseClick(calc_->BPlus, Qt::LeftButton);
    calc_->SCAdd(-2);
    // A negative number is added inside parentheses, as in "+(-2)", and the value becomes 15 - 2 =
    // 13.
    EXPECT_EQ(Text(), "5*3+(-2)");
    EXPECT_EQ(Value(), "13");
    QTest::mouseClick(calc_->BPlus, Qt::LeftButton);
    // Clicking the pressed button again leaves it down, so one operator is always chosen.
    EXPECT_TRUE(calc_->BPlus->isChecked()) << "the group never has all buttons up";
}

// After an operator, "(", a trailing decimal comma or empty text the number is added directly;
// after ")" the pressed "+" comes first.
TEST_F(CalculatorTest, NoSecondOperatorAfterAnOperatorOrParenthesis) {
    struct Case {
        const char *start;
        double add;
        const char *expected;
    } cases[] = {{"5*", 2, "5*2"}, {"", 0.5, "0,5"}, {"(", 4, "(4"}, {"2,", 5, "2,5"}, {"(1)", 1.25, "(1)+1,25"}};
    for (const Case &c : cases) {
        calc_->SCompEnter();
        calc_->SComp->setText(QString::fromUtf8(c.start));
        calc_->SCAdd(c.add);
        EXPECT_EQ(Text(), QString::fromUtf8(c.expected)) << c.start;
    }
}

// A typed point shows as the decimal comma; "5**2" turns red and the value stays at the last good
// one, 5.
TEST_F(CalculatorTest, TypedTextShowsItsValueOrTurnsRed) {
    Type(QStringLiteral("12.5"));
    EXPECT_EQ(Text(), "12,5") << "the point becomes the decimal separator";
    EXPECT_EQ(Value(), "12,5");
    EXPECT_FALSE(Red());
    QTest::mouseClick(calc_->BClear, Qt::LeftButton);
    Type(QStringLiteral("5**2"));
    EXPECT_TRUE(Red());
    EXPECT_EQ(Value(), "5") << "the last good value stays";
    // Two Back clicks remove "2" and then "*", leaving "5*", which waits for its second operand.
    QTest::mouseClick(calc_->BBack, Qt::LeftButton);
    QTest::mouseClick(calc_->BBack, Qt::LeftButton);
    EXPECT_EQ(Text(), "5*");
    Type(QStringLiteral("3"));
    EXPECT_FALSE(Red());
    EXPECT_EQ(Value(), "15");
    // Enter puts the value 15 in place of "5*3".
    QTest::keyClick(calc_->SComp, Qt::Key_Return);
    EXPECT_EQ(Text(), "15") << "Enter takes the value into the expression";
    calc_->SComp->setText(QStringLiteral("7/2"));
    // The "=" button does the same: "7/2" becomes "3,5".
    QTest::mouseClick(calc_->BEgal, Qt::LeftButton);
    EXPECT_EQ(Text(), "3,5");
}

// A single click on "/" only selects it as the operator; a double click also appends "/" to the
// text.
TEST_F(CalculatorTest, DoubleClickOnAnOperatorAppendsIt) {
    calc_->SCompEnter();
    calc_->SComp->setText(QStringLiteral("8"));
    QTest::mouseClick(calc_->BPe, Qt::LeftButton);
    EXPECT_EQ(Text(), "8") << "a single click only presses";
    QTest::mouseDClick(calc_->BPe, Qt::LeftButton);
    EXPECT_EQ(Text(), "8/");
    EXPECT_TRUE(calc_->BPe->isChecked());
}

// The handlers of keys the strip does not carry: each appends its text and leaves the caret
// after it.
TEST_F(CalculatorTest, HandlersOfAbsentKeysAppendTheirText) {
    TQuorTouchButton seven;
    seven.SetCaption(QStringLiteral("7"));
    const struct {
        const char *handler;
        std::function<void()> run;
        QString text;
    } cases[] = {
        {"SCBCifraClick", [&] { calc_->SCBCifraClick(&seven); }, "87"},
        {"SCSpeedButton1Click", [&] { calc_->SCSpeedButton1Click(); }, "8,"},
        {"SpeedButton1Click", [&] { calc_->SpeedButton1Click(); }, "8,"},
        {"SCBLParClick", [&] { calc_->SCBLParClick(); }, "8("},
        {"SCBRParClick", [&] { calc_->SCBRParClick(); }, "8)"},
        {"SCBPeDblClick", [&] { calc_->SCBPeDblClick(); }, "8/"},
    };
    calc_->SCompEnter();
    for (const auto &c : cases) {
        calc_->SComp->setText(QStringLiteral("8"));
        calc_->SComp->setCursorPosition(0);
        c.run();
        EXPECT_EQ(Text(), c.text) << c.handler;
        EXPECT_EQ(calc_->SComp->cursorPosition(), c.text.size()) << c.handler;
    }
}

// The operators stand left to right as "+ - * /" and, with "=", show pictures of their signs.
TEST_F(CalculatorTest, OperatorsStandInOrderAndShowTheirSigns) {
    const TCalcOperatorButton *order[] = {calc_->BPlus, calc_->BMinus, calc_->BOri, calc_->BPe};
    for (int i = 1; i < 4; ++i)
        EXPECT_LT(order[i - 1]->x(), order[i]->x()) << order[i]->objectName().toStdString();

    // A pixel counts as dark when its gray level is below 60.
    const auto dark = [](const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 60; };
    const QImage plus = calc_->BPlus->grab().toImage();
    const QImage minus = calc_->BMinus->grab().toImage();
    // The centre is taken from the "+" button and used for "-" too, so the two buttons must have
    // the same size.
    const QPoint c = calc_->BPlus->rect().center();
    // "+" is dark at its centre, 3 pixels left and 3 pixels up; "-" is dark 3 pixels left but not
    // 3 pixels up.
    EXPECT_TRUE(dark(plus, c.x(), c.y()) && dark(plus, c.x() - 3, c.y()) && dark(plus, c.x(), c.y() - 3));
    EXPECT_TRUE(dark(minus, c.x() - 3, c.y()) && !dark(minus, c.x(), c.y() - 3));

    // "=": two dark strokes across the middle with the button's green between them.
    const QImage equal = calc_->BEgal->grab().toImage();
    const QPoint e = calc_->BEgal->rect().center();
    int strokes = 0;
    // A stroke is counted where a dark pixel has a light one above it, across the 11 rows around
    // the centre.
    for (int y = e.y() - 5; y <= e.y() + 5; ++y)
        if (dark(equal, e.x(), y) && !dark(equal, e.x(), y - 1))
            ++strokes;
    EXPECT_EQ(strokes, 2);
    // The "=" button shows only its picture and has no caption text.
    EXPECT_TRUE(calc_->BEgal->Caption().isEmpty());
}

// A double-clicked grid cell reaches the calculator only while the strip is open; the cell's text
// also goes to the clipboard.
TEST_F(CalculatorTest, GridCellsReachTheCalculatorOnlyWhileItIsOpen) {
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    calc_->CompPanel->SetHidden(true);
    // While the strip is folded the call returns false and the clipboard keeps "kept".
    EXPECT_FALSE(AddCellToCalculator(&form_, QStringLiteral("12")));
    EXPECT_EQ(QApplication::clipboard()->text(), "kept") << "a folded calculator leaves the double click alone";
    calc_->CompPanel->SetHidden(false);

    EXPECT_TRUE(AddCellToCalculator(&form_, QStringLiteral("1.234,5")));
    EXPECT_EQ(QApplication::clipboard()->text(), "1.234,5");
    // The thousands point is dropped: "1.234,5" is added as 1234,5, while the clipboard keeps the
    // cell's raw text.
    EXPECT_EQ(Text(), "1234,5");
    EXPECT_TRUE(AddCellToCalculator(&form_, QStringLiteral("2,5")));
    EXPECT_EQ(Text(), "1234,5+2,5");
    // With a space as the thousands separator, a point in "0.5" is read as the decimal separator
    // instead.
    FormatSettings().ThousandSeparator = u' ';
    EXPECT_TRUE(AddCellToCalculator(&form_, QStringLiteral("0.5"))) << "a point reads as the decimal separator";
    EXPECT_EQ(Text(), "1234,5+2,5+0,5");
    calc_->SComp->setText(QStringLiteral("1234,5+2,5"));
    // Each of these texts is refused and leaves the expression unchanged.
    for (const char *bad : {"abc", "inf", "nan", "0x10", "1e5"}) {
        EXPECT_FALSE(AddCellToCalculator(&form_, QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(Text(), "1234,5+2,5") << bad;
    }
    EXPECT_FALSE(AddCellToCalculator(&form_, QString()));
    // After the empty cell, the clipboard reads as empty.
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    // A null form is refused.
    EXPECT_FALSE(AddCellToCalculator(nullptr, QStringLiteral("1")));
}
