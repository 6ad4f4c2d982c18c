// The two label markups as pure functions, and the measuring of their runs.

#include "controls/edits/fmt_labels.h"

#include <QFontMetrics>

namespace {

// A size tag's points; 0 asks for the platform's default size, as a font of height 0 does.
void SetMarkupFontSize(QFont &font, int size) {
    // Positive sizes are points. A size of 0 takes the size of a default-constructed QFont, which
    // is the application's default font, in points when it has them and in pixels otherwise.
    if (size > 0) {
        font.setPointSize(size);
        return;
    }
    const QFont platform;
    if (platform.pointSizeF() > 0)
        font.setPointSizeF(platform.pointSizeF());
    else
        font.setPixelSize(platform.pixelSize());
}

// Digits beyond this do not change the number any more (no overflow on long digit runs).
constexpr int NumberCap = 100000;

// Reads the decimal digits from `pos` on; `pos` ends after them.
int ReadNumber(const QString &text, qsizetype &pos, bool &found) {
    // Only ASCII digits count; other Unicode digits end the number. `found` tells "no digits"
    // apart from a literal 0.
    int number = 0;
    found = false;
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128) {
        found = true;
        // Once the value reaches the cap, later digits are skipped but still consumed. For
        // example, "1234567" gives 123456, and `pos` ends after the 7.
        if (number < NumberCap)
            number = number * 10 + (text[pos].unicode() - u'0');
        ++pos;
    }
    return number;
}

void ClearStyle(QFont &font) {
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
}

// --- Active label.

bool IsActiveTag(QChar c) {
    // The backslash is not a tag. It is handled in the text branch of the parser.
    return c == u'\r' || c == u'$' || c == u'%' || c == u'&' || c == u'@' || c == u'^' || c == u'~';
}

// Any code other than '1'..'4' clears all four styles, not only 'x'. Styles from 1..4 add up, so
// "$1$2" gives bold italic.
void ApplyActiveStyle(QFont &font, QChar code) {
    switch (code.unicode()) {
    case u'1':
        font.setBold(true);
        break;
    case u'2':
        font.setItalic(true);
        break;
    case u'3':
        font.setUnderline(true);
        break;
    case u'4':
        font.setStrikeOut(true);
        break;
    default:
        ClearStyle(font);
    }
}

// Holds the running font, colour, shadow and blink state. `pending` gathers characters until a tag
// flushes them as one run, which carries the state in force at that moment.
struct TActiveParser {
    TActiveParser(const QFont &runFont, TColor runColor) : font(runFont), color(runColor) {}

    TQuorActiveMarkup markup;
    QFont font;
    TColor color;
    bool shadow = false;
    bool blink = false;
    QString pending;

    void Append(const QString &text, bool isShadow, bool isBlinking) {
        // The first row is made lazily, so a caption that never produces text or a carriage return
        // leaves Rows empty.
        if (markup.Rows.isEmpty())
            markup.Rows.append(QList<TQuorActiveRun>());
        markup.Rows.last().append(TQuorActiveRun{text, font, color, isShadow, isBlinking});
    }
    void Flush() {
        // Nothing is flushed when nothing is pending, so adjacent tags such as "%~" create no
        // empty runs.
        if (pending.isEmpty())
            return;
        Append(pending, shadow, blink);
        pending.clear();
    }
    void NewLine() {
        if (markup.Rows.isEmpty())
            markup.Rows.append(QList<TQuorActiveRun>());
        markup.Rows.append(QList<TQuorActiveRun>());
        // The carriage return's one-space run opens every later row, so the row has height even
        // when no text follows.
        Append(QStringLiteral(" "), false, false);
    }
    // The next word added to the current row.
    void MarkAccelerator() {
        // The column is the index the next flushed run will take. Flush always runs before this,
        // so nothing pending can shift it.
        markup.ShortcutLine = markup.Rows.isEmpty() ? 0 : int(markup.Rows.size()) - 1;
        markup.ShortcutColumn = markup.Rows.isEmpty() ? 0 : int(markup.Rows.last().size());
    }
};

}  // namespace

TQuorActiveMarkup ParseActiveMarkup(const QString &caption, const QFont &font, TColor color) {
    TActiveParser p(font, color);
    const qsizetype n = caption.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = caption[i];
        // A tag in the last position falls here and becomes text. A backslash takes the next
        // character literally, and a trailing backslash is dropped.
        if (!IsActiveTag(c) || i == n - 1) {
            if (c != u'\\')
                p.pending += c;
            else if (i + 1 < n)
                p.pending += caption[++i];
            continue;
        }
        // A carriage return with no pending text gives the row being closed a space run. For
        // example, "\rX" yields row 0 " " and row 1 " ", "X".
        if (c == u'\r' && p.pending.isEmpty())
            p.pending = QStringLiteral(" ");
        p.Flush();
        switch (c.unicode()) {
        case u'\r':
            p.NewLine();
            break;
        case u'$':
            // Safe indexing, because a '$' in the last position was taken as text above. The
            // following character is consumed whatever it is.
            ApplyActiveStyle(p.font, caption[++i]);
            break;
        case u'%':
            p.shadow = !p.shadow;
            break;
        case u'~':
            p.blink = !p.blink;
            break;
        case u'&':
            p.MarkAccelerator();
            break;
        case u'@': {
            qsizetype pos = i + 1;
            bool found = false;
            // The digits are consumed in every case. A number above 48 leaves the colour
            // unchanged.
            const int number = ReadNumber(caption, pos, found);
            // `i` lands on the last digit so that the loop's ++i continues after the number.
            i = pos - 1;
            if (number <= 48)
                p.color = ColorNames[number].Value;
            break;
        }
        case u'^': {
            qsizetype pos = i + 1;
            bool found = false;
            const int size = ReadNumber(caption, pos, found);
            if (!found)
                break;  // "^" alone is dropped; the next character is read as usual
            i = pos - 1;
            SetMarkupFontSize(p.font, size);
            break;
        }
        }
    }
    // Emits the text after the last tag.
    p.Flush();
    return p.markup;
}

// --- Measured words, rows and text.

TQuor_Word::TQuor_Word(const QString &word, const QFont &font, TColor color, bool isShadow, bool isBlinking)
    : FWord(word), FFont(font), FColor(color), FIsShadow(isShadow), FIsBlinking(isBlinking) {
    Measure();
}

void TQuor_Word::SetFont(const QFont &font, TColor color) {
    FFont = font;
    FColor = color;
    Measure();
}

// The overhang term is always 0 because Overhang() returns 0. The ascent guard only avoids a
// division by zero.
void TQuor_Word::Measure() {
    const QFontMetrics metrics(FFont);
    FAscent = metrics.ascent();
    FDescent = metrics.descent();
    FHeight = metrics.height();
    FWidth = metrics.horizontalAdvance(FWord) + (FAscent > 0 ? FDescent * Overhang() / FAscent : 0);
}

// Words are packed left to right with no gaps, so PozX is the width of the words before this one.
// For example, widths 30 and 20 give PozX 0 and 30 and a row width of 50.
void TQuor_Row::AddWord(const QString &word, const QFont &font, TColor color, bool isShadow, bool isBlinking) {
    TQuor_Word added(word, font, color, isShadow, isBlinking);
    FMaxAscent = qMax(FMaxAscent, added.Ascent());
    FHeight = qMax(FHeight, added.Height());
    added.PozX = FWidth;
    FWidth += added.Width();
    FWords.append(added);
}

TQuor_Word *TQuor_Row::GetWord(int index) {
    // Returns nullptr for out-of-range indexes, including -1 on an empty row; GrowWidth relies on
    // this.
    return index >= 0 && index < Count() ? &FWords[index] : nullptr;
}

const TQuor_Word *TQuor_Row::GetWord(int index) const {
    return index >= 0 && index < Count() ? &FWords[index] : nullptr;
}

// With no words, `last` is nullptr and only the row width counts.
void TQuor_MultiLine::GrowWidth(const TQuor_Row &row) {
    const TQuor_Word *last = row.GetWord(row.Count() - 1);
    FWidth = qMax(FWidth, row.Width() + (last ? last->Overhang() : 0));
}

// Only the growth of the last row's height is added. For example, a row 14 high that takes a word
// 18 high adds 4 to the total.
void TQuor_MultiLine::AddWord(const QString &word, const QFont &font, TColor color, bool isShadow,
                              bool isBlinking) {
    if (FRows.isEmpty())
        FRows.append(TQuor_Row());
    TQuor_Row &row = FRows.last();
    const int before = row.Height();
    row.AddWord(word, font, color, isShadow, isBlinking);
    FHeight += row.Height() - before;
    GrowWidth(row);
}

// A new row adds its full height, and its one word starts at PozX 0.
void TQuor_MultiLine::NewLine(const QString &word, const QFont &font, TColor color, bool isShadow,
                              bool isBlinking) {
    TQuor_Row row;
    row.AddWord(word, font, color, isShadow, isBlinking);
    FRows.append(row);
    FHeight += row.Height();
    GrowWidth(row);
}

TQuor_Row *TQuor_MultiLine::GetRow(int index) {
    return index >= 0 && index < Count() ? &FRows[index] : nullptr;
}

const TQuor_Row *TQuor_MultiLine::GetRow(int index) const {
    return index >= 0 && index < Count() ? &FRows[index] : nullptr;
}

// The first run of each later row opens a new row; every other run is appended to the current row.
// This mirrors the parser, where each later row begins with its carriage-return space.
TQuor_MultiLine MeasureActiveMarkup(const TQuorActiveMarkup &markup) {
    TQuor_MultiLine text;
    for (qsizetype r = 0; r < markup.Rows.size(); ++r) {
        const QList<TQuorActiveRun> &runs = markup.Rows[r];
        for (qsizetype w = 0; w < runs.size(); ++w) {
            const TQuorActiveRun &run = runs[w];
            if (r > 0 && w == 0)
                text.NewLine(run.Text, run.Font, run.Color, run.IsShadow, run.IsBlinking);
            else
                text.AddWord(run.Text, run.Font, run.Color, run.IsShadow, run.IsBlinking);
        }
    }
    return text;
}

// --- Info label.

const std::array<TColor, FmtLabelColorCount> FmtLabelColors{
    clBlack,         clMaroon,       clGreen,        clOlive,          clNavy,           clPurple,
    clTeal,          clGray,         clSilver,       clRed,            clLime,           clYellow,
    clBlue,          clFuchsia,      clAqua,         clWhite,          clScrollBar,      clBackground,
    clActiveCaption, clInactiveCaption, clMenu,      clWindow,         clWindowFrame,    clMenuText,
    clWindowText,    clCaptionText,  clActiveBorder, clInactiveBorder, clAppWorkSpace,   clHighlight,
    clHighlightText, clBtnFace,      clBtnShadow,    clGrayText,       clBtnText,        clInactiveCaptionText,
    clBtnHighlight};

namespace {

// The carriage return is matched before this test. '%' is a tag but takes no number.
bool IsFmtTag(QChar c) { return c == u'$' || c == u'%' || c == u'&' || c == u'@'; }

// The parser always has a current word, the last word of the last row, and text goes into it.
// NewRow must run before Text() is first used.
struct TFmtParser {
    TFmtParser(const QFont &runFont, TColor runColor) : font(runFont), color(runColor) {}

    TQuorFmtRows rows;
    QFont font;
    TColor color;
    bool shadow = false;

    // A fresh word starts with the running font, colour and shadow.
    TQuorFmtWord EmptyWord() const { return {QString(), font, color, shadow}; }
    QString &Text() { return rows.last().last().Text; }
    void NewRow() { rows.append(QList<TQuorFmtWord>{EmptyWord()}); }
    // A word that already has text keeps its font: the change starts a new word.
    void FontChanged() {
        TQuorFmtWord &word = rows.last().last();
        if (!word.Text.isEmpty()) {
            rows.last().append(EmptyWord());
            return;
        }
        // An empty word simply takes the new state, so "$2&14x" gives a single bold 14-point word
        // "x".
        word.Font = font;
        word.Color = color;
        word.IsShadow = shadow;
    }
    // Answers whether the number changed anything.
    bool Apply(QChar tag, int number) {
        // Bit 0 sets italic and bit 1 sets bold, so 3 gives bold italic. Values above 3 are
        // ignored.
        if (tag == u'$') {
            if (number > 3)
                return false;
            ClearStyle(font);
            font.setItalic(number & 1);
            font.setBold(number & 2);
            return true;
        }
        // Any number is accepted here, and 0 asks for the default size.
        if (tag == u'&') {
            SetMarkupFontSize(font, number);
            return true;
        }
        // Only '@' reaches this point. Indexes 37 and up are ignored.
        if (number >= FmtLabelColorCount)
            return false;
        color = FmtLabelColors[number];
        return true;
    }
};

}  // namespace

TQuorFmtRows ParseFmtMarkup(const QString &caption, const QFont &font, TColor color) {
    TFmtParser p(font, color);
    // Starting with one row and one word keeps Text() valid from the first character on.
    p.NewRow();
    const qsizetype n = caption.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = caption[i];
        if (c == u'\r') {
            p.NewRow();
        } else if (c == u'\\') {
            if (i + 1 < n && IsFmtTag(caption[i + 1]))
                ++i;
            p.Text() += caption[i];
        } else if (!IsFmtTag(c)) {
            p.Text() += c;
        } else if (c == u'%') {
            p.shadow = !p.shadow;
            p.FontChanged();
        } else {
            // A tag without digits leaves `i` unchanged and is dropped, so the next character is
            // read as usual. Digits after a tag are always consumed, even when Apply rejects the
            // number.
            qsizetype pos = i + 1;
            bool found = false;
            const int number = ReadNumber(caption, pos, found);
            i = pos - 1;
            if (found && p.Apply(c, number))
                p.FontChanged();
        }
    }
    return p.rows;
}

QList<TQuorFmtRowMetrics> MeasureFmtRows(const TQuorFmtRows &rows) {
    QList<TQuorFmtRowMetrics> result;
    // Empty words still count their font's ascent and height, so an empty row is as tall as its
    // font.
    for (const QList<TQuorFmtWord> &row : rows) {
        TQuorFmtRowMetrics metrics;
        for (const TQuorFmtWord &word : row) {
            const QFontMetrics fm(word.Font);
            metrics.Width += fm.horizontalAdvance(word.Text);
            metrics.Ascent = qMax(metrics.Ascent, fm.ascent());
            metrics.Height = qMax(metrics.Height, fm.height());
        }
        result.append(metrics);
    }
    return result;
}

// For example, rows of widths 40 and 60, each 14 high, need 60×28 when centred and 100×28
// otherwise.
QSize FmtNeededSize(const QList<TQuorFmtRowMetrics> &rows, Qt::Alignment alignment) {
    QSize need(0, 0);
    for (const TQuorFmtRowMetrics &row : rows) {
        need.rheight() += row.Height;
        if (alignment & Qt::AlignHCenter)
            need.setWidth(qMax(need.width(), row.Width));
        else
            need.rwidth() += row.Width;
    }
    return need;
}

// Only the position changes; the size of `bounds` is kept. Top and left leave 1 pixel and right
// leaves 2. For example, a label 50 wide in a client area 200 wide goes to x 148 at the right and
// x 75 when centred.
QRect FmtPlacement(TQuorAlign align, const QRect &bounds, const QSize &client) {
    QRect placed = bounds;
    switch (align) {
    case alMNone:
        break;
    case alMTop:
        placed.moveTop(1);
        break;
    case alMBottom:
        // This leaves 1 pixel above the client area's bottom edge. A label taller than the client
        // area gets a negative top.
        placed.moveTop(client.height() - bounds.height() - 1);
        break;
    case alMLeft:
        placed.moveLeft(1);
        break;
    case alMRight:
        placed.moveLeft(client.width() - bounds.width() - 2);
        break;
    case alMCenter:
        placed.moveTo((client.width() - bounds.width()) / 2, (client.height() - bounds.height()) / 2);
        break;
    }
    return placed;
}
