/*
 * Paints labels whose captions carry markup, in two variants. TQuorActiveLabel parses its caption
 * once into rows of measured words (Parse), places each word (LayoutText) and paints them with
 * shadows and an underlined accelerator; TextIsDraw says whether FText still matches the caption
 * and font, and a timer flips FBlinkingState to hide or show the words in FBlinkingList.
 * TQuorFmtLabel parses its caption again on each use, grows to fit it and places itself inside its
 * parent by FAlign, following parent resizes through an event filter; FAcces blocks placement
 * while a placement is under way. Both variants take the framework font when the parent has no
 * designed one, and turn 9 and 10 point fonts into 8 point after loading.
 */
#include "controls/edits/fmt_labels.h"

#include "core/shared_records.h"
#include "platform/widgets/components.h"
#include "platform/widgets/timer.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Milliseconds between blink flips; the timer is created disabled with this interval.
constexpr int BlinkingIntervalDefault = 400;

// A designed font on the parent is followed; otherwise the framework's 11-pixel font.
void TakeFrameworkFont(QWidget *label) {
    const QWidget *parent = label->parentWidget();
    // A nonzero resolve mask means the parent has at least one font attribute set explicitly, so
    // the label keeps the font it inherits from it.
    if (parent && parent->font().resolveMask() != 0)
        return;
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
}

int PointSizeOf(const QFont &font) {
    if (font.pointSize() > 0)
        return font.pointSize();
    // A font set in pixels reports pointSize -1 and is converted at 96 dpi: the framework's 11
    // pixels give qRound(8.25) = 8, so it is left alone by TakeLoadedFontSize.
    return qRound(font.pixelSize() * 72.0 / 96.0);
}

// Stored forms were designed with 9 and 10 point fonts that the framework shows at 8.
void TakeLoadedFontSize(QWidget *label) {
    const int points = PointSizeOf(label->font());
    if (points != 9 && points != 10)
        return;
    QFont font = label->font();
    font.setPointSize(8);
    label->setFont(font);
}

unsigned AlignmentFlags(Qt::Alignment alignment) {
    // Right wins over centre when both bits are set; any other alignment draws left.
    if (alignment & Qt::AlignRight)
        return DT_RIGHT;
    if (alignment & Qt::AlignHCenter)
        return DT_CENTER;
    return DT_LEFT;
}

int RowStart(Qt::Alignment alignment, int labelWidth, int rowWidth) {
    // Horizontal offset of a row: a 60-wide row in a 100-wide label starts at 40 when
    // right-aligned and at 20 when centred.
    if (alignment & Qt::AlignRight)
        return labelWidth - rowWidth;
    if (alignment & Qt::AlignHCenter)
        return (labelWidth - rowWidth) / 2;
    return 0;
}

}  // namespace

// --- TQuorActiveLabel

TQuorActiveLabel::TQuorActiveLabel(QWidget *parent) : TLabel(parent) {
    TakeFrameworkFont(this);
    SetAutoSize(false);
    FBlinkingTimer = new TTimer(this);
    FBlinkingTimer->SetEnabled(false);
    FBlinkingTimer->SetInterval(BlinkingIntervalDefault);
    connect(FBlinkingTimer, &TTimer::OnTimer, this, &TQuorActiveLabel::BlinkTick);
    // Only a starting value; Paint recomputes it from the current colours through
    // ComputeBlinkingColor.
    FBlinkingColor = Color();
}

TQuorActiveLabel::~TQuorActiveLabel() = default;

void TQuorActiveLabel::SetCaption(const QString &caption) {
    // An unchanged caption returns early, so no reparse or repaint happens.
    if (caption == Caption())
        return;
    TLabel::SetCaption(caption);
    if (!FIsFormated) {
        TextIsDraw = false;  // a later switch to formatted must not show the old text
        return;
    }
    Parse();
    LayoutText();
    update();
    // The label may have grown in LayoutText, so a panel parent is repainted as well.
    if (IsPanel(parentWidget()))
        parentWidget()->update();
}

void TQuorActiveLabel::SetIsFormated(bool value) {
    if (value == FIsFormated)
        return;
    FIsFormated = value;
    // The formatted flag changes both Paint and CaptionExtent, so the bounds are adjusted to
    // match.
    AdjustBounds();
    update();
}

void TQuorActiveLabel::SetIsBold(bool value) {
    if (value == FIsBold)
        return;
    FIsBold = value;
    QFont bold = font();
    bold.setItalic(false);
    bold.setUnderline(false);
    bold.setStrikeOut(false);
    bold.setBold(value);
    // setFont raises a FontChange, and event() then marks the parsed text stale.
    setFont(bold);
    update();
}

void TQuorActiveLabel::SetShadowColor(TColor color) {
    if (color == FShadowColor)
        return;
    FShadowColor = color;
    Redraw();
}

void TQuorActiveLabel::SetShadowSize(int size) {
    // Clamped before the comparison, so 300 and 255 count as the same size.
    size = qBound(0, size, 255);
    if (size == FShadowSize)
        return;
    FShadowSize = size;
    Redraw();
}

void TQuorActiveLabel::SetAccelColor(TColor color) {
    if (color == FAccelColor)
        return;
    FAccelColor = color;
    Redraw();
}

int TQuorActiveLabel::BlinkingInterval() const { return FBlinkingTimer->Interval(); }
void TQuorActiveLabel::SetBlinkingInterval(int ms) { FBlinkingTimer->SetInterval(ms); }
bool TQuorActiveLabel::BlinkingEnabled() const { return FBlinkingTimer->Enabled(); }
void TQuorActiveLabel::SetBlinkingEnabled(bool value) { FBlinkingTimer->SetEnabled(value); }

void TQuorActiveLabel::Redraw() {
    if (FIsFormated) {
        // Parsing happens only when the caption or font changed since the last parse; the layout
        // is always redone.
        if (!TextIsDraw)
            Parse();
        LayoutText();
    }
    update();
}

void TQuorActiveLabel::Parse() {
    // The flag is set before parsing, so a failed comparison elsewhere cannot force a second parse
    // for the same text.
    TextIsDraw = true;
    FBlinkingList.clear();  // it points into the text about to be replaced
    const TQuorActiveMarkup markup = ParseActiveMarkup(Caption(), font(), FontColor());
    FText = MeasureActiveMarkup(markup);
    FShortcutLine = markup.ShortcutLine;
    FShortcutColumn = markup.ShortcutColumn;
}

void TQuorActiveLabel::LayoutText() {
    FBlinkingList.clear();
    // The label only grows: an 80x20 label whose text needs 120x18 becomes 120x20.
    const QSize grown(qMax(width(), FText.Width()), qMax(height(), FText.Height()));
    if (grown != size())
        resize(grown);
    int top = 0;
    for (int r = 0; r < FText.Count(); ++r) {
        TQuor_Row &row = *FText.GetRow(r);
        const int start = RowStart(Alignment(), width(), row.Width());
        for (int w = 0; w < row.Count(); ++w) {
            TQuor_Word &word = *row.GetWord(w);
            // Puts every word of a row on a common baseline: a word with ascent 9 in a row whose
            // largest ascent is 12 lands 3 pixels lower.
            word.PozY = top + row.MaxAscent() - word.Ascent();
            word.XBase = start;
            if (word.IsBlinking() && !FBlinkingList.contains(&word))
                FBlinkingList.append(&word);
        }
        top += row.Height();
    }
}

void TQuorActiveLabel::ComputeBlinkingColor() {
    // A hidden blinking word is drawn in this colour, so it must match what lies behind the label:
    // its own colour when opaque, the owner's colour when transparent; with no owner widget, or an
    // owner that is a graphic control, the previous value stays.
    if (!Transparent()) {
        FBlinkingColor = Color();
        return;
    }
    const auto *owner = qobject_cast<const QWidget *>(parent());
    if (owner && !IsGraphicControl(owner))
        FBlinkingColor = ControlColor(owner);
}

void TQuorActiveLabel::DrawWord(QPainter &painter, const TQuor_Word &word, bool hidden) const {
    // Escaped "&" reach the words as text: no prefix processing when drawing them.
    const unsigned flags = AlignmentFlags(Alignment()) | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX;
    const QPoint at(word.XBase + word.PozX, word.PozY);
    auto drawAt = [&](const QPoint &point, const QString &text, TColor color) {
        painter.setPen(ToQColor(color));
        QRect box(point, QSize(qMax(0, width() - point.x()), qMax(0, height() - point.y())));
        // The DT_CALCRECT pass shrinks the box to the text before the real draw.
        DrawTextInRect(painter, text, box, flags | DT_CALCRECT);
        DrawTextInRect(painter, text, box, flags);
    };
    painter.setFont(word.Font());
    if (word.IsShadow())
        drawAt(at + QPoint(FShadowSize, FShadowSize), word.Word(), hidden ? FBlinkingColor : FShadowColor);
    drawAt(at, word.Word(), hidden ? FBlinkingColor : word.Color());
}

void TQuorActiveLabel::DrawRows(QPainter &painter) const {
    for (int r = 0; r < FText.Count(); ++r) {
        const TQuor_Row &row = *FText.GetRow(r);
        for (int w = 0; w < row.Count(); ++w) {
            const TQuor_Word &word = *row.GetWord(w);
            const bool hidden = word.IsBlinking() && !FBlinkingState;
            DrawWord(painter, word, hidden);
            // The accelerator is drawn only on the word at the shortcut row and column, only while
            // that word is visible and not empty, and only while ShowAccelChar is on.
            if (hidden || !ShowAccelChar() || r != FShortcutLine || w != FShortcutColumn || word.Word().isEmpty())
                continue;
            QFont underlined = word.Font();
            underlined.setUnderline(true);
            painter.setFont(underlined);
            painter.setPen(ToQColor(FAccelColor));
            QRect box(QPoint(word.XBase + word.PozX, word.PozY), size());
            const unsigned flags = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX;
            // Only the first character is drawn again, underlined and in FAccelColor, over the
            // word already drawn.
            DrawTextInRect(painter, word.Word().left(1), box, flags | DT_CALCRECT);
            DrawTextInRect(painter, word.Word().left(1), box, flags);
        }
    }
}

void TQuorActiveLabel::Paint(QPainter &painter) {
    if (!FIsFormated) {
        TLabel::Paint(painter);
        return;
    }
    // Steps run in order: parse if stale, choose the hiding colour, lay out (which may resize),
    // fill, then draw.
    if (!TextIsDraw)
        Parse();
    ComputeBlinkingColor();
    LayoutText();
    if (!Transparent())
        painter.fillRect(rect(), ToQColor(Color()));
    DrawRows(painter);
}

void TQuorActiveLabel::BlinkTick() {
    // FBlinkingList points into FText, so stale text or an empty list skips the tick.
    if (!TextIsDraw || FBlockTimer || FBlinkingList.isEmpty())
        return;
    FBlockTimer = true;
    FBlinkingState = !FBlinkingState;
    // Only the blinking words are painted again.
    for (const TQuor_Word *word : std::as_const(FBlinkingList))
        update(QRect(word->XBase + word->PozX, word->PozY, word->Width() + FShadowSize,
                     word->Height() + FShadowSize));
    FBlockTimer = false;
}

void TQuorActiveLabel::Click() {
    emit OnClick();
    // Focus moves only to a visible, enabled target, after the click has been reported.
    QWidget *target = FocusControl();
    if (target && target->isVisible() && target->isEnabled())
        target->setFocus(Qt::ShortcutFocusReason);
}

void TQuorActiveLabel::Loaded() { TakeLoadedFontSize(this); }

QSize TQuorActiveLabel::CaptionExtent() const {
    if (!FIsFormated || Caption().isEmpty())
        return TLabel::CaptionExtent();
    // Measures a fresh parse, so asking for the extent leaves FText and the blink list untouched.
    const TQuor_MultiLine text = MeasureActiveMarkup(ParseActiveMarkup(Caption(), font(), FontColor()));
    return {text.Width(), text.Height()};
}

bool TQuorActiveLabel::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::Shortcut:
        // The accelerator of the caption: the label is clicked, which focuses FocusControl.
        if (FocusControl() && isEnabled() && ShowAccelChar())
            Click();
        // The shortcut is consumed even when no click results.
        return true;
    case QEvent::FontChange:
    case QEvent::PaletteChange: {
        // The base class runs first, so the new font or palette is already in place when the text
        // is parsed again.
        const bool handled = TLabel::event(event);
        TextIsDraw = false;
        if (FIsFormated)
            Redraw();
        return handled;
    }
    default:
        return TLabel::event(event);
    }
}

void TQuorActiveLabel::mousePressEvent(QMouseEvent *event) {
    // A right press that TranslateControl handles is passed on no further.
    if (event->button() == Qt::RightButton && TranslateControl(this))
        return;
    event->accept();  // the release that follows is the click
}

void TQuorActiveLabel::mouseReleaseEvent(QMouseEvent *event) {
    // A left release counts as a click only inside the label.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}

void TQuorActiveLabel::moveEvent(QMoveEvent *event) {
    TLabel::moveEvent(event);
    // The designer marks follow the control only while it is selected; the same holds in
    // resizeEvent.
    if (Marks.Selectat)
        Marks.ControlMoved(this);
}

void TQuorActiveLabel::resizeEvent(QResizeEvent *event) {
    TLabel::resizeEvent(event);
    if (Marks.Selectat)
        Marks.ControlMoved(this);
}

// --- TQuorFmtLabel

TQuorFmtLabel::TQuorFmtLabel(QWidget *parent) : TLabel(parent) {
    TakeFrameworkFont(this);
    // Starts following the parent's resizes so the label can place itself again.
    WatchParent();
}

TQuorFmtLabel::~TQuorFmtLabel() = default;

void TQuorFmtLabel::SetCaption(const QString &caption) {
    if (caption == Caption())
        return;
    TLabel::SetCaption(caption);
    // The new caption may need a larger size or a new position.
    FitAndPlace();
}

void TQuorFmtLabel::SetAlign(TQuorAlign align) {
    if (align == FAlign)
        return;
    FAlign = align;
    FitAndPlace();
    update();
}

void TQuorFmtLabel::SetAlignInt(int align) {
    // Values outside the enum range are ignored.
    if (align >= alMNone && align <= alMCenter)
        SetAlign(static_cast<TQuorAlign>(align));
}

void TQuorFmtLabel::SetShadowColor(TColor color) {
    if (color == FShadowColor)
        return;
    FShadowColor = color;
    update();
}

void TQuorFmtLabel::Loaded() { TakeLoadedFontSize(this); }

// Parses on every call, so Paint and CaptionExtent each build their own rows.
TQuorFmtRows TQuorFmtLabel::ParsedCaption() const { return ParseFmtMarkup(Caption(), font(), FontColor()); }

QSize TQuorFmtLabel::CaptionExtent() const {
    if (Caption().isEmpty())
        return TLabel::CaptionExtent();
    return FmtNeededSize(MeasureFmtRows(ParsedCaption()), Alignment());
}

void TQuorFmtLabel::FitAndPlace() {
    // Nothing is placed while a placement is under way (FAcces false) or when there is no caption.
    if (Caption().isEmpty() || !FAcces)
        return;
    const QSize need = CaptionExtent();
    QRect bounds = geometry();
    bounds.setWidth(qMax(bounds.width(), need.width()));
    bounds.setHeight(qMax(bounds.height(), need.height()));
    if (parentWidget())
        bounds = FmtPlacement(FAlign, bounds, parentWidget()->rect().size());
    if (bounds == geometry())
        return;
    // The repaints that the move causes must not place the label again meanwhile.
    FAcces = false;
    // setGeometry triggers paints and resize notifications that would call FitAndPlace again; with
    // FAcces cleared, those calls and Paint return at once.
    setGeometry(bounds);
    FAcces = true;
}

void TQuorFmtLabel::Paint(QPainter &painter) {
    if (!FAcces)
        return;
    if (!Transparent())
        painter.fillRect(rect(), ToQColor(Color()));
    if (Caption().isEmpty())
        return;
    // Placing again here keeps the geometry right even when the caption changed without
    // SetCaption.
    FitAndPlace();
    const TQuorFmtRows rows = ParsedCaption();
    const QList<TQuorFmtRowMetrics> metrics = MeasureFmtRows(rows);
    int top = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const int baseline = top + metrics[r].Ascent;
        int x = RowStart(Alignment(), width(), metrics[r].Width);
        for (const TQuorFmtWord &word : rows[r]) {
            painter.setFont(word.Font);
            if (word.IsShadow) {
                painter.setPen(ToQColor(FShadowColor));
                // The shadow offset here is a fixed one pixel.
                painter.drawText(QPoint(x + 1, baseline + 1), word.Text);
            }
            painter.setPen(ToQColor(word.Color));
            painter.drawText(QPoint(x, baseline), word.Text);
            // Words follow one another along the row by their measured advance.
            x += QFontMetrics(word.Font).horizontalAdvance(word.Text);
        }
        // By height, as the label was sized: spaced by ascent, the descenders (the commas of
        // "ș" and "ț") would run into the accents of the next row.
        top += metrics[r].Height;
    }
}

bool TQuorFmtLabel::event(QEvent *event) {
    // The base class handles the event first; the label then rewatches a new parent and fits to
    // the new font, palette or visibility.
    const bool handled = TLabel::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
        WatchParent();
        FitAndPlace();
        break;
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::Show:
        FitAndPlace();
        break;
    default:
        break;
    }
    return handled;
}

bool TQuorFmtLabel::eventFilter(QObject *watched, QEvent *event) {
    // Only resizes of the watched parent trigger placement; every event still goes on to the base
    // filter.
    if (watched == watchedParent_ && event->type() == QEvent::Resize)
        FitAndPlace();
    return TLabel::eventFilter(watched, event);
}

void TQuorFmtLabel::WatchParent() {
    // The filter moves from the old parent to the new one, so at most one parent is watched.
    if (watchedParent_ == parentWidget())
        return;
    if (watchedParent_)
        watchedParent_->removeEventFilter(this);
    watchedParent_ = parentWidget();
    if (watchedParent_)
        watchedParent_->installEventFilter(this);
}
