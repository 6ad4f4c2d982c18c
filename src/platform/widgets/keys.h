#pragma once
// Keys as the desktop platform delivers them to a control: first a key-down with the virtual
// key code and the shift state, then, for a key that types a character, a key-press with that
// character (Enter #13, Escape #27, Tab #9, Backspace #8, Ctrl+letter #1..#26). A handler
// swallows a key by clearing it (Key := 0, or a null character). As on the platform, clearing
// the key-down does not stop the character; a control that must drop it says so (see
// TKeySplit::DiscardChar).

#include <QChar>
#include <QFlags>
#include <QString>

class QKeyEvent;

// Virtual key codes of the platform.
enum : int {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_APPS = 0x5D,
    VK_F1 = 0x70,
    VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
    VK_OEM_1 = 0xBA,       // ;
    VK_OEM_PLUS = 0xBB,    // =
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,       // /
};
// Letters and digits are their upper-case character: 'A' = 0x41, '0' = 0x30.

enum TShiftStateFlag {
    ssShift = 1 << 0,
    ssAlt = 1 << 1,
    ssCtrl = 1 << 2,
    ssLeft = 1 << 3,
    ssRight = 1 << 4,
    ssMiddle = 1 << 5,
    ssDouble = 1 << 6,
};
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

// The platform's view of one Qt key press.
struct TKeySplit {
    int Key = 0;           // virtual key, 0 when the key has none
    TShiftState Shift;     // keyboard part only
    QChar Char;            // the typed character, null when the key types none
};
TKeySplit SplitKeyEvent(const QKeyEvent *event);

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
Qt::KeyboardModifiers ModifiersOf(TShiftState shift);
// The Qt key of a virtual key (for handing a key to a Qt control's own handling).
int QtKeyOf(int virtualKey);
