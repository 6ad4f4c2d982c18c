/*
 * Pure helpers for input and message boxes: key filters for numeric entry, a bounded integer
 * parse, a Base64 round trip for text, placement and size arithmetic for small forms, and
 * conversion of a '|'-separated file filter into Qt's name-filter form. None of them keep state;
 * they share only the constants below.
 */
#include "controls/dialogs/input_box_rules.h"

#include "platform/rtl/parse_number.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

constexpr QChar Backspace = u'\b';
// Width given to each message-form button, used both for the button panel's width and for each
// button's x offset.
constexpr int ButtonSlot = 120;
constexpr int ButtonStripHeight = 30;

bool PassesNumeric(QChar key, QChar decimalSeparator) {
    return key == Backspace || (key >= u'0' && key <= u'9') || key == decimalSeparator;
}

}  // namespace

// Both ',' and '.' become the separator, so '.' with separator ',' returns ','. A rejected key
// comes back as a null QChar, and a minus sign never passes.
QChar IntegerBoxKeyFilter(QChar key, QChar decimalSeparator) {
    if (key == u',' || key == u'.')
        key = decimalSeparator;
    return PassesNumeric(key, decimalSeparator) ? key : QChar();
}

// Only '.' is mapped here, so ',' passes only when it is the separator itself. A minus sign passes
// only with storno, and non-numeric forms accept every key.
QChar TextFormKeyFilter(QChar key, bool numeric, bool storno, QChar decimalSeparator) {
    if (!numeric)
        return key;
    if (key == u'.')
        key = decimalSeparator;
    if (key == u'-')
        return storno ? key : QChar();
    return PassesNumeric(key, decimalSeparator) ? key : QChar();
}

// Bounds are inclusive; on failure value is left unchanged.
bool ParseBoundedInt64(const QString &text, qint64 min, qint64 max, qint64 &value) {
    long long parsed = 0;
    if (!TryStrToInt64(text, parsed) || parsed < min || parsed > max)
        return false;
    value = parsed;
    return true;
}

QString EncodeBase64Text(const QString &text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

QString DecodeBase64Text(const QString &base64) {
    return QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1()));
}

// Goes 5 pixels below the anchor, above it if that overflows the screen bottom, and directly below
// it if that overflows the top. The form is centred horizontally and clamped to the screen;
// maxLeft never drops below screen.left(), which keeps std::clamp's bounds ordered. For example,
// anchor left 100, width 200 and form width 300 give 100 + (200 - 300) / 2 = 50.
QPoint TextFormPosition(const QRect &anchor, const QSize &form, const QRect &screen) {
    int top = anchor.top() + anchor.height() + 5;
    if (top + form.height() > screen.top() + screen.height()) {
        top = anchor.top() - form.height();
        if (top < screen.top())
            top = anchor.top() + anchor.height();
    }
    const int left = anchor.left() + (anchor.width() - form.width()) / 2;
    const int maxLeft = std::max(screen.left(), screen.left() + screen.width() - form.width());
    return {std::clamp(left, screen.left(), maxLeft), top};
}

// The message panel is as wide as the largest of the content plus margins, the button strip (120
// per button plus margins) and MinMessageWidth. The button panel is stacked below it and centred.
TMessageFormSizes MessageFormSizes(const QSize &content, int buttons) {
    TMessageFormSizes sizes;
    sizes.BtnPanel = QSize(buttons * ButtonSlot + 2 * MsgMargin, 2 * MsgMargin + ButtonStripHeight);
    sizes.MsgPanelClient = QSize(std::max({content.width() + 2 * MsgMargin, sizes.BtnPanel.width(), MinMessageWidth}),
                                 std::max(2 * MsgMargin, content.height() + 2 * MsgMargin));
    sizes.FormClient = QSize(std::max(MinMessageFormWidth, sizes.MsgPanelClient.width() + 2 * MsgMargin),
                             sizes.MsgPanelClient.height() + sizes.BtnPanel.height() + 2 * MsgMargin);
    sizes.BtnPanelTop = sizes.MsgPanelClient.height() + 2 * MsgMargin;
    sizes.BtnPanelLeft = (sizes.FormClient.width() - sizes.BtnPanel.width()) / 2;
    sizes.ContentTop = sizes.BtnPanelTop / 2;
    sizes.ContentLeft = (sizes.FormClient.width() - content.width()) / 2;
    return sizes;
}

QPoint MessageFormButtonPos(int index) { return {MsgMargin + index * ButtonSlot, MsgMargin / 2}; }

// Enforces minimum sizes: 140 wide, and 70 high for the stop-mark face, otherwise 30.
QRect TimeMessageBounds(const QPoint &point, int width, int height, TQuorFacesKindType face) {
    const int minHeight = face == faceStopMark ? 70 : 30;
    return {point, QSize(std::max(width, 140), std::max(height, minHeight))};
}

// Turns 'Text (*.txt)|*.txt;*.log' into 'Text (*.txt *.log)': a parenthesised list ending a
// description is replaced by the masks, and ';;' joins the pairs. A last description without masks
// is dropped.
QString OpenDialogNameFilters(const QString &filter) {
    static const QRegularExpression trailingList(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = QString(parts[i]).remove(trailingList).trimmed();
        const QString masks = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        filters.append(description + QStringLiteral(" (") + masks + u')');
    }
    return filters.join(QStringLiteral(";;"));
}
