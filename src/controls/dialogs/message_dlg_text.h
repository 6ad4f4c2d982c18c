#pragma once
// The message dialog's rules that need no window: the text markup, the "<UNIC...UNIC>" key,
// the messages the user hid for the run, the buttons a set gives, the Escape button, and the
// count-down of the self-closing timer. The program-wide values of the dialog live here too.

#include "controls/buttons/button_catalogue.h"
#include "platform/ui/seams.h"

#include <QList>
#include <QMap>
#include <QString>
#include <array>
#include <optional>

// --- Text ----------------------------------------------------------------------------------

// The markup: trimmed; CR LF counts as "#"; "##" becomes "#"; "`" is dropped; then, unless a
// bare carriage return is left, each "#" becomes a carriage return. Carriage returns at both
// ends go.
QString PrepareMessageText(const QString &Msg);

// The key of a prepared text: between "<UNIC" and a later "UNIC>". The text shown is what
// stands before "<UNIC" and at most 255 characters after "UNIC>". Without both markers the
// key and the text shown are the whole text.
struct TMessageKey {
    QString Key;
    QString Display;
};
TMessageKey SplitMessageKey(const QString &Prepared);

// The dialog's title: the caption without "`", or the type's default title when empty.
QString MessageTitle(const QString &Caption, TMsgDlgType DlgType);
// "Name!" with the first letter in upper case; empty for an empty name.
QString MessageUserCaption(const QString &UserName);
// The form's help context: the absolute value, 1 taken as 0.
int MessageHelpContext(int HelpCtx);

// --- Buttons -------------------------------------------------------------------------------

inline constexpr int MsgDlgButtonCount = 12;
using TMsgButtonKinds = std::array<TQuorButtonKind, MsgDlgButtonCount>;
const TMsgButtonKinds &DefaultMsgButtonKinds();

// The buttons of the set in the dialog's order (Yes, No, OK, Cancel, Abort ... Close).
QList<TMsgDlgBtn> MessageButtonsInOrder(TMsgDlgButtons Buttons);
// The button Escape answers: Cancel with No and Cancel, No without Cancel, OK without Cancel;
// none otherwise.
std::optional<TMsgDlgBtn> MessageEscapeButton(TMsgDlgButtons Buttons);
// Minimum width of the message panel: 320 with exactly three buttons, else 225.
int MessageMinBaza(int ButtonCount);

// --- Self-closing --------------------------------------------------------------------------

// One period of the self-closing timer in milliseconds (MsgAutoCloseTime tenths, 0 = 300).
int AutoClosePeriodMs(int AutoCloseTime);
// One tick of a count-down that starts at `counter`: it counts down while above 0; the tick
// that finds it at 0 answers true (time to close).
bool CountDownTick(int &counter);

// --- Program-wide values -------------------------------------------------------------------

// Keys of the messages the user chose not to see again, each with the answer given then.
// Kept sorted; keys compare without regard to case. Lives for the run, never saved.
class THiddenMessages {
public:
    std::optional<TModalResult> Find(const QString &Key) const;
    // A key already present keeps its first answer.
    void Add(const QString &Key, TModalResult Answer);
    int Count() const { return static_cast<int>(entries_.size()); }
    QString Key(int Index) const;  // sorted order
    void Clear() { entries_.clear(); }

private:
    struct TEntry {
        QString Key;
        TModalResult Answer;
    };
    QMap<QString, TEntry> entries_;  // by the case-folded key
};

THiddenMessages &HiddenMessages();
// Shown in the title strip; the wizard sets it to "USER" when it is empty.
QString &MsgUserName();
// The self-closing is armed (for dialogs of one button).
bool &MsgAutoClose();
// One self-closing period in tenths of a second; 0 means 300.
int &MsgAutoCloseTime();
// The button kind of each dialog button, in the dialog's order.
TMsgButtonKinds &MsgButtonKinds();
// Back to the start values (for tests).
void ResetMessageDlgValues();
