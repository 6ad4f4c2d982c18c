// The two label markups (tables of captions), the measuring and growing of the labels, the
// blink list and phase, the accelerator, and what the painted pixels show.

#include "controls/edits/fmt_labels.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <gtest/gtest.h>

namespace {

// Tests the two caption markups of the labels: ParseActiveMarkup turns a caption into rows of runs
// with font, colour, shadow and blink flags plus an accelerator position, and ParseFmtMarkup turns
// one into rows of words. Describe flattens either result into one compact string, so each table
// case compares a single line of text. The measuring tests check how TQuor_MultiLine stacks words
// on a shared baseline and how FmtNeededSize and FmtPlacement size a label and place it in its
// parent. The widget tests then check that TQuorActiveLabel and TQuorFmtLabel grow, parse again,
// blink, follow accelerators and paint the expected pixels; BaseFont, an 11-pixel font, is the
// starting font of the parse tests.
QFont BaseFont() {
    QFont font;
    font.setPixelSize(11);
    return font;
}

// Letters follow a fixed order so a description can be compared as text: b, i, u, s, then z with
// the point size, # with the colour as eight hex digits, S for shadow and K for blink, joined by
// commas.
QString Attributes(const QFont &font, TColor color, bool shadow, bool blink) {
    QStringList parts;
    if (font.bold())
        parts << QStringLiteral("b");
    if (font.italic())
        parts << QStringLiteral("i");
    if (font.underline())
        parts << QStringLiteral("u");
    if (font.strikeOut())
        parts << QStringLiteral("s");
    // BaseFont sets a pixel size, for which QFont reports a point size of -1, so z appears only
    // once a markup sets a point size.
    if (font.pointSize() > 0)
        parts << QStringLiteral("z%1").arg(font.pointSize());
    // The colour is left out when it equals clWindowText, the colour the parse tests start from.
    if (color != clWindowText)
        parts << QStringLiteral("#%1").arg(quint32(color), 8, 16, QLatin1Char('0'));
    if (shadow)
        parts << QStringLiteral("S");
    if (blink)
        parts << QStringLiteral("K");
    return parts.join(u',');
}

// "'text'attributes" per run, runs separated by a blank, rows by " / ".
QString Describe(const TQuorActiveMarkup &markup) {
    QStringList rows;
    for (const auto &row : markup.Rows) {
        QStringList runs;
        for (const TQuorActiveRun &run : row)
            runs << u'\'' + run.Text + u'\'' + Attributes(run.Font, run.Color, run.IsShadow, run.IsBlinking);
        rows << runs.join(u' ');
    }
    return rows.join(QStringLiteral(" / "));
}

// Same format for the fmt markup, whose words have no blink flag.
QString Describe(const TQuorFmtRows &markup) {
    QStringList rows;
    for (const auto &row : markup) {
        QStringList runs;
        for (const TQuorFmtWord &word : row)
            runs << u'\'' + word.Text + u'\'' + Attributes(word.Font, word.Color, word.IsShadow, false);
        rows << runs.join(u' ');
    }
    return rows.join(QStringLiteral(" / "));
}

// The caption is UTF-16 to match QString; expected is the exact string Describe must return.
struct TMarkupCase {
    const char16_t *caption;
    const char *expected;
};

TEST(ActiveMarkup, CaptionsBecomeRuns) {
    // Cases cover backslash escapes, style, size, colour, shadow and blink tags, rows split by
    // carriage returns, and what a tag or backslash at the end of the caption becomes.
    const TMarkupCase cases[] = {
        {u"", ""},
        {u"Cod ~=~@11 $1abc", "'Cod ' '='K ' '#ff000000 'abc'b,#ff000000"},
        {u"a\\$1", "'a$1'"},
        {u"x%y%", "'x' 'y%'S"},  // a tag in the last position is text
        {u"a&", "'a&'"},
        {u"a\\", "'a'"},  // a trailing backslash is dropped
        {u"a\\\\b\\~", "'a\\b~'"},
        {u"$2i$3u$1b$xn", "'i'i 'u'i,u 'b'b,i,u 'n'"},
        {u"$4s", "'s's"},
        {u"^x", "'x'"},  // "^" without digits is dropped, the letter stays
        {u"^14Big^", "'Big^'z14"},
        {u"@x", "'x'#003686fe"},  // no digits: entry 0
        {u"@42k@49n", "'k'#00000000 'n'#00000000"},   // 42 is clBlack; above 48 nothing changes
        {u"@47t", "'t'#00800080"},
        {u"%~sb~%x", "'sb'S,K 'x'"},
        {u"a\r\rb", "'a' / ' ' ' ' / ' ' 'b'"},  // the empty row holds spaces
        {u"\rx", "' ' / ' ' 'x'"},
        {u"a\nb\r", "'a\nb\r'"},  // line feed is text, and so is a final carriage return
    };
    for (const TMarkupCase &c : cases) {
        const QString caption = QString::fromUtf16(c.caption);
        // The caption is printed with any mismatch so the failing case can be found.
        EXPECT_EQ(Describe(ParseActiveMarkup(caption, BaseFont(), clWindowText)).toStdString(), c.expected)
            << caption.toStdString();
    }
}

// ShortcutLine and ShortcutColumn give the row and word index of the run after '&', or -1 for both
// when there is none; with several '&' the last one counts, as 'a&b&c' gives column 2, and an
// escaped '&' marks nothing.
TEST(ActiveMarkup, AcceleratorMarksTheNextWordOfItsRow) {
    const struct {
        const char16_t *caption;
        int line;
        int column;
    } cases[] = {
        {u"plain", -1, -1},      {u"&File", 0, 0},          {u"Save &as", 0, 1},
        {u"abc\r&def", 1, 1},  // the word, not the leading space of the row
        {u"a&b&c", 0, 2},        {u"x\\&y", -1, -1},
    };
    for (const auto &c : cases) {
        const TQuorActiveMarkup markup = ParseActiveMarkup(QString::fromUtf16(c.caption), BaseFont(), clWindowText);
        EXPECT_EQ(markup.ShortcutLine, c.line) << QString::fromUtf16(c.caption).toStdString();
        EXPECT_EQ(markup.ShortcutColumn, c.column) << QString::fromUtf16(c.caption).toStdString();
    }
}

// Unlike the active markup, the fmt markup yields at least one word even for an empty caption,
// keeps a final backslash, and ignores tags that have no digits.
TEST(FmtMarkup, CaptionsBecomeWords) {
    const TMarkupCase cases[] = {
        {u"", "''"},
        {u"&10$2Total:$0 @9 12%!%", "'Total:'b,z10 ' 'z10 ' 12'z10,#000000ff '!'z10,#000000ff,S ''z10,#000000ff"},
        {u"50\\%", "'50%'"},
        {u"ab@12", "'ab' ''#00ff0000"},  // the colour applies to nothing and no digit shows
        {u"ab\\", "'ab\\'"},             // a final backslash is shown
        {u"\\x\\@1", "'\\x@1'"},
        {u"a$b&c@d", "'abcd'"},  // tags without digits change nothing
        {u"a$7b@37c", "'abc'"},  // unknown style, colour beyond the table
        {u"$3x", "'x'b,i"},      // a still-empty word takes the change itself
        {u"a\rb\r", "'a' / 'b' / ''"},
        {u"@36x", "'x'#ff000014"},
    };
    for (const TMarkupCase &c : cases) {
        const QString caption = QString::fromUtf16(c.caption);
        EXPECT_EQ(Describe(ParseFmtMarkup(caption, BaseFont(), clWindowText)).toStdString(), c.expected)
            << caption.toStdString();
    }
}

// A size of 0 is the platform's default size, as a font of height 0 is, in both markups.
TEST(Markup, SizeZeroIsThePlatformsDefault) {
    // Both markups map a size of 0 to QFont's default point size rather than to 0 points.
    const qreal platform = QFont().pointSizeF();
    const TQuorActiveMarkup active = ParseActiveMarkup(QStringLiteral("^14a^0b"), BaseFont(), clWindowText);
    ASSERT_EQ(active.Rows.size(), 1);
    ASSERT_EQ(active.Rows[0].size(), 2);
    EXPECT_EQ(active.Rows[0][0].Font.pointSize(), 14);
    EXPECT_EQ(active.Rows[0][1].Font.pointSizeF(), platform);

    const TQuorFmtRows fmt = ParseFmtMarkup(QStringLiteral("&14a&0b"), BaseFont(), clWindowText);
    ASSERT_EQ(fmt.size(), 1);
    ASSERT_EQ(fmt[0].size(), 2);
    EXPECT_EQ(fmt[0][0].Font.pointSize(), 14);
    EXPECT_EQ(fmt[0][1].Font.pointSizeF(), platform);
}

// Words of a row are placed end to end, so the second word starts at the advance of 'ab' in the
// small font; the row's ascent and height come from its tallest word.
TEST(ActiveMeasure, RowsStackWordsOnOneBaseline) {
    QFont big = BaseFont();
    big.setPixelSize(24);
    TQuor_MultiLine text;
    text.AddWord(QStringLiteral("ab"), BaseFont(), clBlack, false, false);
    text.AddWord(QStringLiteral("CD"), big, clBlack, false, false);
    text.NewLine(QStringLiteral(" "), BaseFont(), clBlack, false, false);
    const QFontMetrics small(BaseFont()), large(big);
    const TQuor_Row &first = *text.GetRow(0);
    // NewLine started a second row, so the text's height is the big row plus one small row.
    EXPECT_EQ(first.GetWord(1)->PozX, small.horizontalAdvance(QStringLiteral("ab")));
    EXPECT_EQ(first.MaxAscent(), large.ascent());
    EXPECT_EQ(first.Height(), large.height());
    EXPECT_EQ(text.Height(), large.height() + small.height());
    EXPECT_EQ(text.Width(), first.Width());
    // Indexes outside the rows or words give nullptr rather than failing.
    EXPECT_EQ(text.GetRow(2), nullptr);
    EXPECT_EQ(first.GetWord(-1), nullptr);

    // Two carriage returns: the empty row is as high as a space in the running font.
    const TQuor_MultiLine parsed = MeasureActiveMarkup(ParseActiveMarkup(QStringLiteral("^20a\r\rb"), BaseFont(), 0));
    // The size 20 set before the carriage returns is still the running font, so the empty middle
    // row is measured with it.
    QFont running = BaseFont();
    running.setPointSize(20);
    ASSERT_EQ(parsed.Count(), 3);
    EXPECT_EQ(parsed.GetRow(1)->Height(), QFontMetrics(running).height());
}

TEST(FmtMeasure, NeededSizeAndPlacement) {
    // The first value is the width and the last the height; centred rows need only the widest row,
    // 60, while left and right alignment sum the widths, 40 + 60 = 100, and the heights always add
    // to 13 + 13 = 26.
    const QList<TQuorFmtRowMetrics> rows{{40, 9, 13}, {60, 9, 13}};
    EXPECT_EQ(FmtNeededSize(rows, Qt::AlignHCenter), QSize(60, 26));
    EXPECT_EQ(FmtNeededSize(rows, Qt::AlignRight), QSize(100, 26));
    EXPECT_EQ(FmtNeededSize(rows, Qt::AlignLeft), QSize(100, 26));

    // FmtPlacement keeps the size and moves only the edge the alignment names: top and left sit at
    // 1, right at 300 - 100 - 2 = 198, bottom at 200 - 30 - 1 = 169, centre at (300 - 100) / 2 =
    // 100 and (200 - 30) / 2 = 85, and alMNone leaves the bounds as given.
    const QRect bounds(10, 20, 100, 30);
    const QSize client(300, 200);
    const struct {
        TQuorAlign align;
        QRect expected;
    } cases[] = {
        {alMNone, bounds},
        {alMTop, QRect(10, 1, 100, 30)},
        {alMBottom, QRect(10, 169, 100, 30)},
        {alMLeft, QRect(1, 20, 100, 30)},
        {alMRight, QRect(198, 20, 100, 30)},
        {alMCenter, QRect(100, 85, 100, 30)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FmtPlacement(c.align, bounds, client), c.expected) << c.align;
    // Wider than the parent: truncated toward zero, not floored.
    EXPECT_EQ(FmtPlacement(alMCenter, QRect(0, 0, 301, 201), client).topLeft(), QPoint(0, 0));
}

// Besides returning pixels, grab runs the label's paint path, which several tests below use to
// make the label parse and size itself.
QImage Render(QWidget &widget) { return widget.grab().toImage(); }

// A formatted label with an empty caption keeps the size it was given.
TEST(ActiveLabel, GrowsToItsRowsAndKeepsSizeWhenEmpty) {
    QWidget host;
    host.resize(400, 200);
    TQuorActiveLabel label(&host);
    label.SetIsFormated(true);
    label.setGeometry(5, 5, 20, 10);
    Render(label);
    EXPECT_EQ(label.Text().Count(), 0);
    EXPECT_EQ(label.size(), QSize(20, 10));

    // Three rows make the label grow to the sum of the row heights and to the widest row.
    label.SetCaption(QStringLiteral("Rândul unu\r^14Al doilea\rTrei"));
    ASSERT_EQ(label.Text().Count(), 3);
    const int sum = label.Text().GetRow(0)->Height() + label.Text().GetRow(1)->Height() +
                    label.Text().GetRow(2)->Height();
    EXPECT_EQ(label.height(), sum);
    EXPECT_EQ(label.width(), label.Text().Width());

    label.resize(500, 300);  // never shrinks
    Render(label);
    EXPECT_EQ(label.size(), QSize(500, 300));

    TQuorActiveLabel sized(&host);
    sized.SetIsFormated(true);
    sized.SetAutoSize(true);
    // With AutoSize the size equals the text's width and height exactly.
    sized.SetCaption(QStringLiteral("$1Bold ^16big"));
    EXPECT_EQ(sized.size(), QSize(sized.Text().Width(), sized.Text().Height()));
}

// Right alignment starts each row's words at XBase = 300 - row width, and each word's top plus
// ascent lands on the row's top plus its tallest ascent, here set by the 18-point word.
TEST(ActiveLabel, RightAlignedRowsShareABaseline) {
    QWidget host;
    TQuorActiveLabel label(&host);
    label.SetAlignment(Qt::AlignRight);
    label.SetIsFormated(true);
    label.resize(300, 10);
    label.SetCaption(QStringLiteral("mic ^18MARE@50 mic\rdoi"));
    for (int r = 0; r < label.Text().Count(); ++r) {
        const TQuor_Row &row = *label.Text().GetRow(r);
        const int top = r == 0 ? 0 : label.Text().GetRow(0)->Height();
        for (int w = 0; w < row.Count(); ++w) {
            EXPECT_EQ(row.GetWord(w)->XBase, 300 - row.Width());
            EXPECT_EQ(row.GetWord(w)->PozY + row.GetWord(w)->Ascent(), top + row.MaxAscent());
        }
    }
}

TEST(ActiveLabel, BlinkListAndPhase) {
    QWidget host;
    TQuorActiveLabel label(&host);
    label.SetIsFormated(false);
    label.SetCaption(QStringLiteral("~unu~ fix ~doi~"));
    label.BlinkTick();  // nothing parsed yet
    EXPECT_TRUE(label.BlinkingState());

    // Once the markup is on, painting parses the caption: the two '~' pairs give two blinking
    // entries, an interval of 400 and blinking not yet enabled.
    label.SetIsFormated(true);
    for (int i = 0; i < 3; ++i)
        Render(label);
    EXPECT_EQ(label.BlinkingList().size(), 2);
    EXPECT_EQ(label.BlinkingInterval(), 400);
    EXPECT_FALSE(label.BlinkingEnabled());
    // Each tick flips the phase, and the first tick hides the blinking words.
    label.BlinkTick();
    EXPECT_FALSE(label.BlinkingState());  // the first tick hides
    label.BlinkTick();
    EXPECT_TRUE(label.BlinkingState());
}

// The caption changed while the markup was off: switching it on shows the new caption, not
// the text parsed before.
TEST(ActiveLabel, TextChangedWhileUnformattedIsParsedAgain) {
    QWidget host;
    TQuorActiveLabel label(&host);
    label.SetIsFormated(true);
    label.SetCaption(QStringLiteral("vechi"));
    label.SetIsFormated(false);
    label.SetCaption(QStringLiteral("nou"));
    label.SetIsFormated(true);
    Render(label);
    ASSERT_EQ(label.Text().Count(), 1);
    EXPECT_EQ(label.Text().GetRow(0)->GetWord(0)->Word(), QStringLiteral("nou"));
}

// Setting bold parses the caption again with the new font, so the word turns bold and the text
// grows wider.
TEST(ActiveLabel, FontChangeParsesAgain) {
    QWidget host;
    TQuorActiveLabel label(&host);
    label.SetIsFormated(true);
    label.SetCaption(QStringLiteral("text"));
    const int before = label.Text().Width();
    label.SetIsBold(true);
    EXPECT_TRUE(label.Text().GetRow(0)->GetWord(0)->Font().bold());
    EXPECT_GT(label.Text().Width(), before);
}

// Alt+N matches '&Nume', and both the accelerator and a left click raise OnClick once and move
// focus from other to the label's focus control.
TEST(ActiveLabel, ClickAndAcceleratorFocusTheControl) {
    QWidget host;
    TQuorActiveLabel label(&host);
    auto *edit = new QLineEdit(&host);
    auto *other = new QLineEdit(&host);
    label.SetCaption(QStringLiteral("&Nume"));
    label.SetFocusControl(edit);
    label.resize(60, 15);
    host.show();
    QApplication::setActiveWindow(&host);
    other->setFocus();
    int clicks = 0;
    QObject::connect(&label, &TQuorActiveLabel::OnClick, [&] { ++clicks; });

    // The shortcut event is sent straight to the label, so no shortcut-map lookup takes part.
    QShortcutEvent shortcut(QKeySequence(QStringLiteral("Alt+N")), 0);
    QApplication::sendEvent(&label, &shortcut);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(edit->hasFocus());

    other->setFocus();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // Press and release are both sent, since the click is counted only after the pair.
    QApplication::sendEvent(&label, &press);
    QApplication::sendEvent(&label, &release);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(edit->hasFocus());
}

// Loaded turns a font of 9 or 10 points into 8 for both label kinds; 11 and 8 stay as they are.
TEST(Labels, LoadedFontOfNineOrTenPointsBecomesEight) {
    for (const int points : {9, 10, 11, 8}) {
        TQuorActiveLabel active;
        TQuorFmtLabel info;
        for (QWidget *label : {static_cast<QWidget *>(&active), static_cast<QWidget *>(&info)}) {
            QFont font = label->font();
            font.setPointSize(points);
            label->setFont(font);
        }
        active.Loaded();
        info.Loaded();
        // For example 10 becomes 8 while 11 stays 11.
        const int expected = points == 9 || points == 10 ? 8 : points;
        EXPECT_EQ(active.font().pointSize(), expected);
        EXPECT_EQ(info.font().pointSize(), expected);
    }
}

TEST(FmtLabel, GrowsAndPlacesItselfInTheParent) {
    QWidget parent;
    parent.resize(300, 120);
    TQuorFmtLabel label(&parent);
    label.SetAutoSize(false);
    label.setGeometry(10, 10, 100, 5);
    label.SetAlign(alMRight);
    parent.show();  // a hidden parent hears of its resizing only when shown
    label.SetCaption(QStringLiteral("x"));
    EXPECT_EQ(label.x(), 198);
    EXPECT_EQ(label.width(), 100);  // wide enough already: no shrinking
    EXPECT_GE(label.height(), QFontMetrics(label.font()).height());

    // The label follows the parent's resizing: 400 - 100 - 2 = 298.
    parent.resize(400, 120);
    EXPECT_EQ(label.x(), 298);

    // With alMBottom one pixel stays free below the label.
    label.SetAlign(alMBottom);
    EXPECT_EQ(label.y(), 120 - label.height() - 1);
}

// Leftmost column with dark ink in rows [top, bottom) of the image; -1 for none.
int LeftmostInk(const QImage &image, int top, int bottom) {
    for (int x = 0; x < image.width(); ++x)
        for (int y = top; y < bottom; ++y)
            if (qGray(image.pixel(x, y)) < 100)
                return x;
    return -1;
}

// The rows are measured independently with the same markup parse, so the expected ink positions
// come from their widths and heights.
TEST(FmtLabel, RightAlignedRowsEndAtTheRightEdgeOneBelowTheOther) {
    QWidget parent;
    TQuorFmtLabel label(&parent);
    label.SetColor(clWhite);
    label.SetFontColor(clBlack);
    label.SetAlignment(Qt::AlignRight);
    label.SetCaption(QStringLiteral("HHHH\rÎÎÎÎÎÎÎÎ"));
    const QList<TQuorFmtRowMetrics> rows =
        MeasureFmtRows(ParseFmtMarkup(label.Caption(), label.font(), clBlack));
    // As in FmtNeededSize, right alignment sums the row widths, so the label is at least that
    // wide.
    EXPECT_GE(label.width(), rows[0].Width + rows[1].Width);
    const QImage image = Render(label);
    // Only the band from the capital height up to the baseline is scanned, so accents above the
    // capitals of the second row do not count; 2 pixels of slack allow for side bearings.
    const int capTop = rows[0].Ascent - QFontMetrics(label.font()).capHeight();
    const int secondTop = rows[0].Height;
    // A row ending at the right edge starts at label width minus its width.
    EXPECT_NEAR(LeftmostInk(image, capTop, rows[0].Ascent), label.width() - rows[0].Width, 2);
    EXPECT_NEAR(LeftmostInk(image, secondTop + capTop, secondTop + rows[1].Ascent), label.width() - rows[1].Width, 2);
    // The first row's descent stays clear: the accents of the second row start below it.
    EXPECT_EQ(LeftmostInk(image, rows[0].Ascent, rows[0].Height), -1);
}

// Counts every pixel for which match holds, over the whole image.
int CountPixels(const QImage &image, const std::function<bool(QRgb)> &match) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += match(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// Strong red with little green or blue; the test uses it to find the accelerator mark on a white
// label with black text.
bool Reddish(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }

TEST(ActiveLabel, PaintShowsAcceleratorAndEscapedAmpersands) {
    QWidget host;
    TQuorActiveLabel label(&host);
    label.SetColor(clWhite);
    label.SetFontColor(clBlack);
    label.SetIsFormated(true);
    label.SetCaption(QStringLiteral("&Wxyz"));
    EXPECT_GT(CountPixels(Render(label), Reddish), 0);
    label.SetShowAccelChar(false);
    EXPECT_EQ(CountPixels(Render(label), Reddish), 0);

    // Escaped "&" are text: all eight are drawn, none is taken as an accelerator prefix.
    label.SetCaption(QStringLiteral("\\&\\&\\&\\&\\&\\&\\&\\&"));
    // Text().Width() bounds the scanned columns to the drawn text, not the whole label.
    const QImage image = Render(label);
    const int width = label.Text().Width();
    int inkInLastQuarter = 0;
    // Ink in the last quarter of the text shows that the later escaped ampersands were drawn too.
    for (int x = width * 3 / 4; x < width; ++x)
        for (int y = 0; y < image.height(); ++y)
            inkInLastQuarter += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(inkInLastQuarter, 0);
}

}  // namespace
