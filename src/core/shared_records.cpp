#include "core/shared_records.h"

#include "platform/rtl/string_helpers.h"

#include <QPainter>

TCstParsingTokens *ParsingTokens = nullptr;
bool AutoDisconnected = false;
int WorkingMonth = 0;
int WorkingYear = 0;
std::array<int, 51> ScaledMetrics{};

// --- Button list ----------------------------------------------------------------------------

void TQuorButtonList::Add(QWidget *AButton, bool AEnabled) {
    if (FCount > QuorButtonArrayHigh)
        throw std::out_of_range("TQuorButtonList: index out of range");
    if (FCount == FCapacity) {
        const int grown = FCapacity + 16;
        auto block = std::make_unique<TQuorButtonInfo[]>(grown);
        for (int i = 0; i < FCount; ++i)
            block[i] = FArray[i];
        FArray = std::move(block);
        FCapacity = static_cast<std::uint16_t>(grown);
    }
    FArray[FCount] = {AButton, AEnabled};
    ++FCount;
}

void TQuorButtonList::Delete(int Index) {
    if (InList(Index))
        FArray[Index].Button = nullptr;
}

QWidget *TQuorButtonList::GetButton(int Index) const { return InList(Index) ? FArray[Index].Button.data() : nullptr; }

bool TQuorButtonList::GetEnabled(int Index) const { return InList(Index) && FArray[Index].Enabled; }

void TQuorButtonList::SetEnabled(int Index, bool Value) {
    if (InList(Index))
        FArray[Index].Enabled = Value;
}

// --- Token list -------------------------------------------------------------------------------

namespace {

QString TokenName(const QString &item, bool mark) {
    return mark ? QStringLiteral("<<") + item + QStringLiteral(">>") : item;
}

// The text before the first "="; a line without one has no name.
QString NameOf(const QString &line) {
    const qsizetype at = line.indexOf(QLatin1Char('='));
    return at < 0 ? QString() : line.left(at);
}

QString ValueOf(const QString &line) {
    const qsizetype at = line.indexOf(QLatin1Char('='));
    return at < 0 ? QString() : line.mid(at + 1);
}

}  // namespace

qsizetype TCstParsingTokens::IndexOfName(const QString &name) const {
    for (qsizetype i = 0; i < FItems.size(); ++i)
        if (NameOf(FItems.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TCstParsingTokens::Add(const QString &AItem, const QString &AValue, bool Mark) {
    const QString name = TokenName(AItem, Mark);
    if (IndexOfName(name) >= 0)
        throw EParsingTokensError("TCstParsingTokens.Add: Item already exists!");
    FItems.append(name + QLatin1Char('=') + AValue);
}

void TCstParsingTokens::Del(const QString &AItem, bool Mark) {
    const qsizetype at = IndexOfName(TokenName(AItem, Mark));
    if (at >= 0)
        FItems.removeAt(at);
}

QString TCstParsingTokens::GetItemValue(const QString &AItem) const {
    const qsizetype at = IndexOfName(AItem);
    return at < 0 ? QString() : ValueOf(FItems.at(at));
}

void TCstParsingTokens::SetItemValue(const QString &AItem, const QString &AValue) {
    const qsizetype at = IndexOfName(AItem);
    if (at < 0) {
        FItems.append(AItem + QLatin1Char('=') + AValue);
        return;
    }
    if (AValue.isEmpty())
        FItems.removeAt(at);
    else
        FItems[at] = NameOf(FItems.at(at)) + QLatin1Char('=') + AValue;
}

QString TCstParsingTokens::GetItems(int Index) const {
    if (Index < 0 || Index >= FItems.size())
        return {};
    return NameOf(FItems.at(Index));
}

void TCstParsingTokens::ReplaceTokens(QString &ATarget) {
    if (!ParsingTokens)
        return;
    for (const QString &line : std::as_const(ParsingTokens->FItems))
        ATarget = StringReplace(ATarget, NameOf(line), ValueOf(line), rfReplaceAll | rfIgnoreCase);
}

// --- Program start and end --------------------------------------------------------------------

void InitializeSharedRecords() {
    for (int n = 1; n < static_cast<int>(ScaledMetrics.size()); ++n)
        ScaledMetrics[n] = n;
    if (!ParsingTokens)
        ParsingTokens = new TCstParsingTokens;
}

void FinalizeSharedRecords() {
    delete ParsingTokens;
    ParsingTokens = nullptr;
}

// --- Drawing and the designer -----------------------------------------------------------------

void SetGridFontSize(QWidget *, QFont &Font) { Font.setPointSize(8); }

int DesignHitTest(const QRect &Bounds, const QPoint &Point) {
    const int x = Bounds.left();
    const int y = Bounds.top();
    const int w = Bounds.width();
    const int h = Bounds.height();
    const int a = h / 3 > 9 ? 10 : h / 3;
    const int b = w / 3 > 9 ? 10 : w / 3;
    struct TZone {
        QRect rect;
        int code;
    };
    const TZone zones[] = {
        {QRect(x, y, b, a), HTTOPLEFT},
        {QRect(x + w - b, y, b, a), HTTOPRIGHT},
        {QRect(x, y + h - a, b, a), HTBOTTOMLEFT},
        {QRect(x + w - b, y + h - a, b, a), HTBOTTOMRIGHT},
        {QRect(x + b, y + h - a, w - 2 * b, a), HTBOTTOM},
        {QRect(x + w - b, y + a, b, h - a), HTRIGHT},
        {QRect(x + b, y, w - 2 * b, a), HTTOP},
        {QRect(x, y + a, b, h - 2 * a), HTLEFT},
    };
    for (const TZone &zone : zones)
        if (zone.rect.contains(Point))
            return zone.code;
    return HTCAPTION;
}

int DesignNCHitTest(const QWidget *Control, const QPoint &ScreenPoint) {
    if (!Control)
        return HTCAPTION;
    return DesignHitTest(QRect(Control->mapToGlobal(QPoint(0, 0)), Control->size()), ScreenPoint);
}

namespace {

int QtTextFlags(unsigned format) {
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        flags |= Qt::AlignVCenter;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    if (format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    else if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    if (format & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    if (format & DT_HIDEPREFIX)
        flags |= Qt::TextHideMnemonic;
    else if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    return flags;
}

}  // namespace

int DrawTextInRect(QPainter &DC, const QString &Text, QRect &Rect, unsigned Format) {
    const int flags = QtTextFlags(Format);
    if (Format & DT_CALCRECT) {
        // Measured from the top-left corner: only a wrapping text is bound to the width.
        QRect room = Rect;
        if (!(Format & DT_WORDBREAK) || (Format & DT_SINGLELINE))
            room.setWidth(1 << 20);
        const QRect measured = DC.boundingRect(room, flags & ~(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask),
                                               Text);
        Rect.setSize(measured.size());
        return measured.height();
    }
    QRect drawn;
    DC.drawText(Rect, flags, Text, &drawn);
    if ((Format & DT_SINGLELINE) && (Format & (DT_VCENTER | DT_BOTTOM)))
        return drawn.bottom() + 1 - Rect.top();
    return drawn.height();
}
