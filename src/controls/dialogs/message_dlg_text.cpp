/*
 * Implements the message dialog's window-free rules: text markup, key splitting, titles, button
 * order and Escape choice, the self-closing count-down and the hidden-message store. The
 * program-wide values sit in one function-local static struct reached through reference accessors,
 * so callers change them in place, and ResetMessageDlgValues restores them all at once.
 */
#include "controls/dialogs/message_dlg_text.h"

#include "core/text_modules.h"
#include "platform/rtl/string_helpers.h"

#include <cstdlib>

namespace {

constexpr QChar CR = u'\r';
const QString OpenMarker = QStringLiteral("<UNIC");
const QString CloseMarker = QStringLiteral("UNIC>");
constexpr int MaxTextAfterKey = 255;

struct TValues {
    THiddenMessages HiddenMessages;
    QString MsgUserName;
    bool MsgAutoClose = false;
    int MsgAutoCloseTime = 100;
    TMsgButtonKinds MsgButtonKinds = DefaultMsgButtonKinds();
};

TValues &Values() {
    static TValues values;
    return values;
}

}  // namespace

QString PrepareMessageText(const QString &Msg) {
    QString text = Trim(Msg);
    // CR LF becomes "#" before "##" collapses, so a CR LF beside a "#" merges: "a\r\n#b" gives
    // "a##b", then "a#b", then "a\rb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("#"));
    text.replace(QStringLiteral("##"), QStringLiteral("#"));
    text.remove(u'`');
    // When a bare carriage return is left, every "#" stays a literal character.
    if (!text.contains(CR))
        text.replace(u'#', CR);
    // Only carriage returns are stripped here; other whitespace at the ends went with Trim.
    qsizetype first = 0;
    while (first < text.size() && text[first] == CR)
        ++first;
    qsizetype last = text.size();
    while (last > first && text[last - 1] == CR)
        --last;
    return text.mid(first, last - first);
}

TMessageKey SplitMessageKey(const QString &Prepared) {
    const qsizetype open = Prepared.indexOf(OpenMarker);
    // The close marker is searched only after the open marker, so a "UNIC>" before "<UNIC" gives
    // no key.
    const qsizetype close = open < 0 ? -1 : Prepared.indexOf(CloseMarker, open + OpenMarker.size());
    if (close < 0)
        return {Prepared, Prepared};
    const qsizetype keyStart = open + OpenMarker.size();
    // "Hi <UNICk1UNIC>there" gives key "k1" and display "Hi there"; the mid length caps the part
    // after the marker at 255 characters.
    return {Prepared.mid(keyStart, close - keyStart),
            Prepared.left(open) + Prepared.mid(close + CloseMarker.size(), MaxTextAfterKey)};
}

QString MessageTitle(const QString &Caption, TMsgDlgType DlgType) {
    if (Caption.isEmpty())
        return MessageTypeCaption(DlgType);
    return QString(Caption).remove(u'`');
}

QString MessageUserCaption(const QString &UserName) {
    if (UserName.isEmpty())
        return {};
    return UserName.left(1).toUpper() + UserName.mid(1) + u'!';
}

int MessageHelpContext(int HelpCtx) {
    // Both 1 and -1 give 0; -7 gives 7.
    const int context = std::abs(HelpCtx);
    return context == 1 ? 0 : context;
}

const TMsgButtonKinds &DefaultMsgButtonKinds() {
    static const TMsgButtonKinds kinds{mkYes,   mkNo,  mkOK,      mkCancel,   mkAbort, mkRetry,
                                       mkIgnore, mkAll, mkNoToAll, mkYesToAll, mkHelp,  mkClose};
    return kinds;
}

QList<TMsgDlgBtn> MessageButtonsInOrder(TMsgDlgButtons Buttons) {
    QList<TMsgDlgBtn> order;
    for (int bit = 0; bit < MsgDlgButtonCount; ++bit) {
        // Bit order is the dialog order, so bit 0 comes first.
        const auto button = static_cast<TMsgDlgBtn>(1 << bit);
        if (Buttons.testFlag(button))
            order.append(button);
    }
    return order;
}

std::optional<TMsgDlgBtn> MessageEscapeButton(TMsgDlgButtons Buttons) {
    const bool no = Buttons.testFlag(mbNo);
    const bool cancel = Buttons.testFlag(mbCancel);
    if (no && cancel)
        return mbCancel;
    if (no)
        return mbNo;
    if (Buttons.testFlag(mbOK) && !cancel)
        return mbOK;
    return std::nullopt;
}

int MessageMinBaza(int ButtonCount) { return ButtonCount == 3 ? 320 : 225; }

// 0 tenths means 300, giving 30000 ms; 100 gives 10000 ms.
int AutoClosePeriodMs(int AutoCloseTime) { return (AutoCloseTime == 0 ? 300 : AutoCloseTime) * 100; }

bool CountDownTick(int &counter) {
    // A counter starting at 2 answers false, false, then true, so the close comes on the third
    // tick.
    if (counter > 0) {
        --counter;
        return false;
    }
    return true;
}

std::optional<TModalResult> THiddenMessages::Find(const QString &Key) const {
    // Lookup by the case-folded key makes "Key" and "KEY" the same entry.
    const auto it = entries_.constFind(Key.toCaseFolded());
    if (it == entries_.cend())
        return std::nullopt;
    return it->Answer;
}

void THiddenMessages::Add(const QString &Key, TModalResult Answer) {
    const QString folded = Key.toCaseFolded();
    // A key already present is left untouched, keeping its first answer.
    if (!entries_.contains(folded))
        entries_.insert(folded, TEntry{Key, Answer});
}

QString THiddenMessages::Key(int Index) const {
    if (Index < 0 || Index >= Count())
        return {};
    // std::next walks the map, so this costs linear time in Index.
    return std::next(entries_.cbegin(), Index)->Key;
}

THiddenMessages &HiddenMessages() { return Values().HiddenMessages; }
QString &MsgUserName() { return Values().MsgUserName; }
bool &MsgAutoClose() { return Values().MsgAutoClose; }
int &MsgAutoCloseTime() { return Values().MsgAutoCloseTime; }
TMsgButtonKinds &MsgButtonKinds() { return Values().MsgButtonKinds; }
void ResetMessageDlgValues() { Values() = TValues(); }
