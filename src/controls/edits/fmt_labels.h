#pragma once
// Two labels whose caption is written in a small inline markup, so that one caption mixes
// fonts, sizes, colours and shadowed words:
// - TQuorActiveLabel, the general label of the framework's forms: with IsFormated on its
//   caption becomes rows of words with shadows, blinking words and a coloured accelerator
//   letter; the parse is kept between paints.
// - TQuorFmtLabel, the info label of the titled forms: its own markup, parsed at every paint;
//   it grows to fit its text and can place itself at an edge or in the centre of its parent.
// Each markup is a pure function (caption -> runs) below; the labels measure and paint them.
//
// Active label markup: CR new row; "$1".."$4" add bold/italic/underline/strike-out, "$x"
// clears the style; "%" toggles shadow; "~" toggles blinking; "&" marks the next word as the
// accelerator; "@n" colour n of the colour-name table (0..48); "^n" font size n points;
// "\" takes the next character literally. A tag character in the last position is text.
//
// Info label markup: CR new row; "$n" 0 plain, 1 italic, 2 bold, 3 bold italic; "&n" size in
// points; "@n" colour n of FmtLabelColors; "%" toggles shadow; "\$", "\%", "\&", "\@" are the
// characters themselves and any other backslash is text.

#include "controls/edits/label.h"
#include "controls/forms/control_helpers.h"
#include "core/colors.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <array>

class TTimer;

// --- Markup of the active label (pure).

// One run of text in one font; the colour goes with the font.
struct TQuorActiveRun {
    QString Text;
    QFont Font;
    TColor Color = clWindowText;
    bool IsShadow = false;
    bool IsBlinking = false;
};

struct TQuorActiveMarkup {
    // Every row after the first starts with the one-space run of its carriage return. An
    // empty caption gives no rows.
    QList<QList<TQuorActiveRun>> Rows;
    // Row and index in that row of the accelerator word; -1 when there is none.
    int ShortcutLine = -1;
    int ShortcutColumn = -1;
};

// The caption's runs, starting from `font` drawn in `color`.
TQuorActiveMarkup ParseActiveMarkup(const QString &caption, const QFont &font, TColor color);

// --- Measured text of the active label.

class TQuor_Word {
public:
    TQuor_Word(const QString &word, const QFont &font, TColor color, bool isShadow, bool isBlinking);

    const QString &Word() const { return FWord; }
    const QFont &Font() const { return FFont; }
    TColor Color() const { return FColor; }
    // Copies the font and measures the run again.
    void SetFont(const QFont &font, TColor color);
    int Ascent() const { return FAscent; }
    int Descent() const { return FDescent; }
    int Height() const { return FHeight; }
    // Outline fonts have no overhang.
    int Overhang() const { return 0; }
    // The text width plus Descent * Overhang / Ascent.
    int Width() const { return FWidth; }
    bool IsShadow() const { return FIsShadow; }
    bool IsBlinking() const { return FIsBlinking; }

    // Set by the row (PozX) and by the label's layout (PozY, XBase).
    int PozX = 0;
    int PozY = 0;
    int XBase = 0;

private:
    void Measure();

    QString FWord;
    QFont FFont;
    TColor FColor = clWindowText;
    int FAscent = 0;
    int FDescent = 0;
    int FHeight = 0;
    int FWidth = 0;
    bool FIsShadow = false;
    bool FIsBlinking = false;
};

class TQuor_Row {
public:
    void AddWord(const QString &word, const QFont &font, TColor color, bool isShadow, bool isBlinking);
    // nullptr outside 0..Count()-1.
    TQuor_Word *GetWord(int index);
    const TQuor_Word *GetWord(int index) const;
    int Count() const { return int(FWords.size()); }
    int MaxAscent() const { return FMaxAscent; }
    int Height() const { return FHeight; }
    int Width() const { return FWidth; }

private:
    QList<TQuor_Word> FWords;
    int FMaxAscent = 0;
    int FHeight = 0;
    int FWidth = 0;
};

class TQuor_MultiLine {
public:
    // To the last row (the first row is made when there is none).
    void AddWord(const QString &word, const QFont &font, TColor color, bool isShadow, bool isBlinking);
    // A new row holding that one word.
    void NewLine(const QString &word, const QFont &font, TColor color, bool isShadow, bool isBlinking);
    // nullptr outside 0..Count()-1.
    TQuor_Row *GetRow(int index);
    const TQuor_Row *GetRow(int index) const;
    int Count() const { return int(FRows.size()); }
    // Sum of the row heights.
    int Height() const { return FHeight; }
    // The widest row, to the end of its last word plus that word's overhang.
    int Width() const { return FWidth; }

private:
    void GrowWidth(const TQuor_Row &row);

    QList<TQuor_Row> FRows;
    int FHeight = 0;
    int FWidth = 0;
};

// The markup measured: rows of words as the label lays them out.
TQuor_MultiLine MeasureActiveMarkup(const TQuorActiveMarkup &markup);

// --- The active label.

class TQuorActiveLabel : public TLabel {
    Q_OBJECT
    Q_PROPERTY(bool IsFormated READ IsFormated WRITE SetIsFormated)
    Q_PROPERTY(int ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowSize READ ShadowSize WRITE SetShadowSize)
    Q_PROPERTY(int AccelColor READ AccelColor WRITE SetAccelColor)
    Q_PROPERTY(int BlinkingInterval READ BlinkingInterval WRITE SetBlinkingInterval)
    Q_PROPERTY(bool BlinkingEnabled READ BlinkingEnabled WRITE SetBlinkingEnabled)
public:
    // Font 11 pixels high (unless it follows the parent's), auto-size off, no accelerator,
    // blink timer disabled at 400 ms.
    explicit TQuorActiveLabel(QWidget *parent = nullptr);
    ~TQuorActiveLabel() override;

    // Parses at once when formatted; the label and a parent panel repaint.
    void SetCaption(const QString &caption) override;

    bool IsFormated() const { return FIsFormated; }
    void SetIsFormated(bool value);
    bool IsBold() const { return FIsBold; }
    void SetIsBold(bool value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor color);
    int ShadowSize() const { return FShadowSize; }
    void SetShadowSize(int size);
    TColor AccelColor() const { return FAccelColor; }
    void SetAccelColor(TColor color);
    // The colour blinking words take while hidden: the background behind the label.
    TColor BlinkingColor() const { return FBlinkingColor; }
    int BlinkingInterval() const;
    void SetBlinkingInterval(int ms);
    bool BlinkingEnabled() const;
    void SetBlinkingEnabled(bool value);

    // The parsed text (empty before the first parse).
    const TQuor_MultiLine &Text() const { return FText; }
    // Row and word of the accelerator word; -1 when there is none.
    int ShortcutLine() const { return FShortcutLine; }
    int ShortcutColumn() const { return FShortcutColumn; }
    // The words that blink (rebuilt at every layout).
    const QList<const TQuor_Word *> &BlinkingList() const { return FBlinkingList; }
    // True in the showing phase: the next tick hides.
    bool BlinkingState() const { return FBlinkingState; }
    // One tick of the blink timer.
    void BlinkTick();

    // The click: OnClick, then FocusControl takes the focus when it can.
    virtual void Click();
    // After the properties were read from a stored form: 9 or 10 points become 8.
    void Loaded();

    QSize CaptionExtent() const override;

    bool Selectat() const { return Marks.Selectat; }
    void SetSelectat(bool value) { Marks.SetSelectat(this, value); }
    bool Invisible() const { return Marks.Invisible; }
    void SetInvisible(bool value) { Marks.SetInvisible(this, value); }

    // Kept for the run-time designer and the base form's control tables.
    TDesignerMarks Marks;
    QPointer<QWidget> Original;
    QString Prefix = QStringLiteral("QRX_Label");

signals:
    void OnClick();

protected:
    void Paint(QPainter &painter) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Parse();
    // Grows the label to the text, places the words and rebuilds the blink list.
    void LayoutText();
    void DrawRows(QPainter &painter) const;
    void DrawWord(QPainter &painter, const TQuor_Word &word, bool hidden) const;
    void ComputeBlinkingColor();
    // After a setting that changes the drawing: parse when needed, lay out, repaint.
    void Redraw();

    bool FIsFormated = false;
    TQuor_MultiLine FText;
    bool TextIsDraw = false;
    TColor FShadowColor = clBtnShadow;
    TColor FBlinkingColor = clBtnFace;
    int FShadowSize = 1;
    int FShortcutLine = -1;
    int FShortcutColumn = -1;
    TTimer *FBlinkingTimer = nullptr;
    QList<const TQuor_Word *> FBlinkingList;
    TColor FAccelColor = clRed;
    bool FBlinkingState = true;
    bool FBlockTimer = false;
    bool FIsBold = false;
};

// --- Markup of the info label (pure).

enum TQuorAlign { alMNone, alMTop, alMBottom, alMLeft, alMRight, alMCenter };

// The "@" colours of the info label: 16 plain colours, then the system colours 0..20.
inline constexpr int FmtLabelColorCount = 37;
extern const std::array<TColor, FmtLabelColorCount> FmtLabelColors;

struct TQuorFmtWord {
    QString Text;
    QFont Font;
    TColor Color = clWindowText;
    bool IsShadow = false;
};

// Every row holds at least one (possibly empty) word.
using TQuorFmtRows = QList<QList<TQuorFmtWord>>;
TQuorFmtRows ParseFmtMarkup(const QString &caption, const QFont &font, TColor color);

// Row sizes as the info label measures them: width the sum of the words' text widths, ascent
// the largest ascent, height the largest font height.
struct TQuorFmtRowMetrics {
    int Width = 0;
    int Ascent = 0;
    int Height = 0;
};
QList<TQuorFmtRowMetrics> MeasureFmtRows(const TQuorFmtRows &rows);
// The size the text needs: the sum of the row heights; the widest row when centred, the sum
// of all row widths otherwise.
QSize FmtNeededSize(const QList<TQuorFmtRowMetrics> &rows, Qt::Alignment alignment);
// Where a label of `size` goes in a parent whose client area is `client` (alMNone: `bounds`).
QRect FmtPlacement(TQuorAlign align, const QRect &bounds, const QSize &client);

// --- The info label.

class TQuorFmtLabel : public TLabel {
    Q_OBJECT
    Q_PROPERTY(int Align READ AlignInt WRITE SetAlignInt)
    Q_PROPERTY(int ShadowColor READ ShadowColor WRITE SetShadowColor)
public:
    // Font 11 pixels high (unless it follows the parent's), shadow colour clBtnShadow.
    explicit TQuorFmtLabel(QWidget *parent = nullptr);
    ~TQuorFmtLabel() override;

    void SetCaption(const QString &caption) override;

    TQuorAlign Align() const { return FAlign; }
    void SetAlign(TQuorAlign align);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor color);

    // After the properties were read from a stored form: 9 or 10 points become 8.
    void Loaded();

    QSize CaptionExtent() const override;
    // Grows the label to its text (never shrinks) and places it by Align.
    void FitAndPlace();

protected:
    void Paint(QPainter &painter) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int AlignInt() const { return FAlign; }
    void SetAlignInt(int align);
    void WatchParent();
    TQuorFmtRows ParsedCaption() const;

    bool FAcces = true;
    TQuorAlign FAlign = alMNone;
    TColor FShadowColor = clBtnShadow;
    QPointer<QWidget> watchedParent_;
};
