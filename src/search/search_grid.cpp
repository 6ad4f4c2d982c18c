/*
 * Turns a read-only, row-selecting data grid into a type-to-search list. KeyPress collects
 * printable characters into a search text, sorts the data set on the search column when the first
 * character arrives, and moves to the nearest row through FindNearestText. KeyDown lets Left/Right
 * shorten or extend that text and clears or refills it after row navigation. DrawCell paints the
 * text over the search column's title cell in one colour on a match and red otherwise. Mouse
 * clicks, the wheel, editing changes and link deactivation clear the text, and `searchColumn_` is
 * recomputed whenever the fixed-column count changes.
 */
#include "search/search_grid.h"

#include "core/colors.h"
#include "data/data_helpers.h"
#include "data/edit_helpers.h"
#include "platform/data/dataset.h"
#include "platform/widgets/canvas.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QWheelEvent>

namespace {
bool IsDateTimeField(const TField *field) {
    return field->DataType() == TFieldType::ftDateTime || field->DataType() == TFieldType::ftTimeStamp;
}
bool IsNavigationKey(int key) {
    return key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_UP || key == VK_DOWN;
}
}  // namespace

// Row selection plus read-only makes each keystroke a search key rather than a cell edit;
// `searchColumn_` starts at the first grid column after the fixed and indicator columns.
TQuorDBSearchGrid::TQuorDBSearchGrid(QWidget *parent) : TQuorDBGrid(parent) {
    setObjectName(QStringLiteral("Grid"));
    SetComponentTag(this, SearchGridTag);
    SetOptions(Options() | dgRowSelect | dgAlwaysShowSelection);
    SetReadOnly(true);
    searchColumn_ = NewFixedCols() + IndicatorOffset();
}

// DataLink is not const, hence the cast; any exception from reaching the data set is turned into
// nullptr, so callers only need a null check.
TDataSet *TQuorDBSearchGrid::SearchDataSet() const {
    try {
        auto *self = const_cast<TQuorDBSearchGrid *>(this);
        return self->DataLink() ? self->DataLink()->DataSet() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

TField *TQuorDBSearchGrid::SearchField() const {
    auto *self = const_cast<TQuorDBSearchGrid *>(this);
    // `searchColumn_` counts the indicator but QuorColumn takes a data-column index, so the offset
    // is removed; for example, one fixed column and an indicator offset of 1 give grid column 2
    // and data column 1.
    TQuorDBColumn *column = self->QuorColumn(searchColumn_ - IndicatorOffset());
    return column ? column->Field() : nullptr;
}

QString TQuorDBSearchGrid::SearchFieldText() const {
    TField *field = SearchField();
    return field ? field->DisplayText() : QString();
}

// An empty search text returns 0 as if it were not found, so callers treat "no search" and "no
// match" alike.
int TQuorDBSearchGrid::SearchPos(const QString &Text) const {
    if (search_.isEmpty())
        return 0;
    const Qt::CaseSensitivity cs = caseInsensitive_ ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // indexOf returns -1 when absent and 0 for a prefix, so the +1 yields 0 or a 1-based position;
    // a result of 1 means the text starts with the search.
    return static_cast<int>(Text.indexOf(search_, 0, cs)) + 1;
}

// Clearing the text also clears the match flag, so DrawCell and ExactMatch never report a match
// for an empty search.
void TQuorDBSearchGrid::SetSearchText(const QString &value) {
    search_ = value;
    if (value.isEmpty())
        exactMatch_ = false;
}

// Both the title cell (row 0), where the search text is drawn, and the current row's search cell
// are invalidated.
void TQuorDBSearchGrid::RepaintSearchCells() {
    InvalidateCell(searchColumn_, 0);
    InvalidateCell(searchColumn_, Row());
    viewport()->update();
}

// KeyPress takes its key by reference and may clear it, so a local copy is passed; this lets
// KeyDown feed synthetic characters through the same search path.
void TQuorDBSearchGrid::TypeChar(QChar ch) {
    QChar key = ch;
    KeyPress(key);
}

void TQuorDBSearchGrid::KeyPress(QChar &Key) {
    // Enter on a search keeps what the search found; any other key makes the row choosable.
    if (!(Key == QChar(13) && !search_.isEmpty()))
        okToChoose_ = true;
    // Without an active link or data set the search is dropped and the key goes to the base grid
    // unchanged.
    TDataSet *dataSet = SearchDataSet();
    if (!DataLink() || !DataLink()->Active() || !dataSet) {
        SetSearchText(QString());
        TCustomDBGrid::KeyPress(Key);
        return;
    }
    TField *field = SearchField();
    bool changed = false;
    // Date/time fields take no search text, so their keys fall through to the base grid.
    if (field && !IsDateTimeField(field)) {
        const bool starting = search_.isEmpty();
        // Character 8 (backspace) removes the last search character; on an empty search nothing
        // changes and the key reaches the base grid.
        if (Key == QChar(8)) {
            if (!search_.isEmpty()) {
                search_.chop(1);
                changed = true;
            }
        } else if (Key.unicode() >= 32 && Key.unicode() <= 255 && field->IsValidChar(Key)) {
            QChar typed = Key;
            if (search_.isEmpty() && ChangeCase && typed >= u'a' && typed <= u'z')
                typed = typed.toUpper();
            search_ += typed;
            changed = true;
            // The nearest search runs on the search column's order.
            if (starting)
                SortByField(dataSet, field->FieldName(), false);
        }
    }
    if (changed) {
        if (search_.isEmpty()) {
            exactMatch_ = false;
        } else {
            // When the search is case-insensitive the nearest-text lookup gets the upper-cased
            // text; the match test below always compares both sides upper-cased.
            FindNearestText(dataSet, caseInsensitive_ ? search_.toUpper() : search_);
            // The match is checked against the row FindNearestText landed on: "AB" against "ABC
            // LTD" matches, but against "ACE" it fails, which beeps and forbids choosing the row.
            exactMatch_ = field->DisplayText().toUpper().startsWith(search_.toUpper());
            if (!exactMatch_) {
                QApplication::beep();
                okToChoose_ = false;
            }
        }
        RepaintSearchCells();
        // The key is nulled so the base KeyPress receives nothing to act on.
        Key = QChar();  // the typed key is the search's, not the grid's
    }
    TCustomDBGrid::KeyPress(Key);
}

void TQuorDBSearchGrid::KeyDown(int &Key, TShiftState Shift) {
    TField *field = SearchField();
    if (search_.isEmpty()) {
        // With no search, Ctrl+Right starts one from the first character of the current row's
        // search field, passing it through KeyPress so it sorts and searches as if typed.
        if (Key == VK_RIGHT && (Shift & ssCtrl)) {
            const QString text = SearchFieldText();
            if (!text.isEmpty())
                TypeChar(text.at(0));
            Key = 0;
            return;
        }
        // Plain Left/Right are swallowed while no search is active, so the row-selecting grid
        // never moves horizontally.
        if (Key == VK_LEFT || Key == VK_RIGHT) {
            Key = 0;
            return;
        }
        TQuorDBGrid::KeyDown(Key, Shift);
        return;
    }
    const QString text = SearchFieldText();
    if (Key == VK_LEFT) {
        // Ctrl+Left drops one trailing blank and then cuts back to the previous blank; for
        // example, "NEW YO" becomes "NEW ".
        if (Shift & ssCtrl) {
            QString cut = search_;
            if (cut.endsWith(u' '))
                cut.chop(1);
            while (!cut.isEmpty() && !cut.endsWith(u' '))
                cut.chop(1);
            if (text.startsWith(cut)) {
                SetSearchText(cut);
            } else {
                const QChar last = cut.isEmpty() ? QChar() : cut.back();
                SetSearchText(cut.left(cut.size() - 1));
                if (!last.isNull())
                    TypeChar(last);
            }
        } else {
            // Plain Left behaves like a typed backspace, including the new nearest search.
            TypeChar(QChar(8));
        }
        Key = 0;
        RepaintSearchCells();
        return;
    }
    if (Key == VK_RIGHT) {
        if (Shift & ssCtrl) {
            // Ctrl+Right extends the search only while it is a prefix of the current row's text;
            // for example, "NE" in "NEW YORK" becomes "NEW ", and the flag is set because the text
            // is taken from this row.
            if (SearchPos(text) == 1) {
                // Up to the next blank: on a word's end that is the blank alone.
                int i = static_cast<int>(search_.size());
                while (i < text.size() && text.at(i) != u' ')
                    search_ += text.at(i++);
                if (i < text.size())
                    search_ += u' ';
                exactMatch_ = true;
            }
        } else if (search_.size() < text.size() && exactMatch_) {
            search_ += text.at(search_.size());
        }
        Key = 0;
        RepaintSearchCells();
        return;
    }
    // The key is saved first because the base KeyDown may zero it.
    const int key = Key;
    TQuorDBGrid::KeyDown(Key, Shift);
    if (IsNavigationKey(key)) {
        // After moving rows, SearchAlways puts the new row's whole text in as a matching search;
        // otherwise the search is cleared.
        if (SearchAlways && field) {
            search_ = field->DisplayText();
            exactMatch_ = true;
        } else {
            SetSearchText(QString());
        }
        RepaintSearchCells();
    }
}

void TQuorDBSearchGrid::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) {
    TQuorDBGrid::DrawCell(ACol, ARow, ARect, AState);
    // Only the title cell of the search column is overpainted, and only when titles are shown and
    // a search exists; the base grid has already drawn every cell normally.
    if (ARow != 0 || ACol != searchColumn_ || search_.isEmpty() || !(Options() & dgTitles) || !Canvas())
        return;
    TCanvas &canvas = *Canvas();
    TQuorDBColumn *column = QuorColumn(ACol - IndicatorOffset());
    TRect rect = ARect;
    int margin = 2;
    const bool lines = (Options() & dgColLines) && (Options() & dgRowLines);
    // When both grid-line options are on, the fill stops one pixel short on the right and bottom
    // and the text margin shrinks to 1, leaving room for the edge drawn afterwards.
    if (lines) {
        margin = 1;
        rect = TRect(rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1);
    }
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = exactMatch_ ? ToQColor(0x00827C68) : QColor(Qt::red);
    canvas.FillRect(rect);
    canvas.Font = column ? column->Title()->Font() : TitleFont();
    canvas.Font.Color = exactMatch_ ? QApplication::palette().highlightedText().color() : QColor(Qt::white);
    const TAlignment alignment = column ? column->Alignment() : TAlignment::taLeftJustify;
    const int flags = alignment == TAlignment::taRightJustify ? Qt::AlignRight
                      : alignment == TAlignment::taCenter     ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
    const TRect textRect(rect.Left + margin, rect.Top, rect.Right - margin, rect.Bottom);
    canvas.TextInRect(textRect, flags | Qt::AlignVCenter, search_);
    if (lines)
        canvas.DrawEdge(ARect, true);
}

void TQuorDBSearchGrid::LinkActive(bool Value) {
    TQuorDBGrid::LinkActive(Value);
    // `inLinkActive_` keeps a nested LinkActive call, such as one raised while the sort runs, from
    // clearing or sorting again; the base handler still runs every time.
    if (inLinkActive_)
        return;
    inLinkActive_ = true;
    if (!Value)
        SetSearchText(QString());
    else
        SortOnSearchColumn();
    inLinkActive_ = false;
}

void TQuorDBSearchGrid::ColumnMoved(int FromIndex, int ToIndex) {
    TQuorDBGrid::ColumnMoved(FromIndex, ToIndex);
    // Only moves into or out of index FixedCols() re-sort the view, so it keeps following the
    // search column.
    if (FromIndex == FixedCols() || ToIndex == FixedCols())
        SortOnSearchColumn();
}

void TQuorDBSearchGrid::SortOnSearchColumn() {
    TDataSet *dataSet = SearchDataSet();
    TField *field = SearchField();
    if (dataSet && dataSet->Active() && field)
        SortByField(dataSet, field->FieldName(), false);
}

void TQuorDBSearchGrid::SetNewFixedCols(int value) {
    TQuorDBGrid::SetNewFixedCols(value);
    // Uses the same formula as the constructor, so the search column follows a change in fixed
    // columns.
    searchColumn_ = NewFixedCols() + IndicatorOffset();
}

void TQuorDBSearchGrid::EditingChanged() {
    // Only the title cell is invalidated, which removes the drawn search text.
    SetSearchText(QString());
    InvalidateCell(searchColumn_, 0);
}

void TQuorDBSearchGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // A left click clears the search before the base grid moves the row, so no stale text remains
    // on the new row.
    if (Button == TMouseButton::mbLeft && !search_.isEmpty()) {
        SetSearchText(QString());
        RepaintSearchCells();
    }
    TQuorDBGrid::MouseDown(Button, Shift, X, Y);
}

void TQuorDBSearchGrid::wheelEvent(QWheelEvent *event) {
    // Scrolling clears the search for the same reason before the base grid scrolls.
    if (!search_.isEmpty()) {
        SetSearchText(QString());
        RepaintSearchCells();
    }
    TQuorDBGrid::wheelEvent(event);
}

void TQuorDBSearchGrid::RefreshRecords() {
    // Does nothing when the grid has no refresh button.
    if (HasRefreshButton())
        RefreshButtonClick();
}

void TQuorDBSearchGrid::RefreshButtonClick() {
    // The hook runs before the reopen, an active data set is reopened, and the filter is reapplied
    // when the grid has one; the base handler runs even when there is no data set.
    if (TDataSet *dataSet = SearchDataSet()) {
        if (BeforeRefreshView)
            BeforeRefreshView(dataSet);
        if (dataSet->Active())
            ReopenDataSet(dataSet);
        if (FilterGrid())
            DoFiltrate();
    }
    TQuorDBGrid::RefreshButtonClick();
}
