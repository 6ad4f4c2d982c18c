#include "platform/widgets/keys.h"

#include <QKeyEvent>
#include <array>
#include <utility>

namespace {

// Qt key and virtual key for the keys that are neither letters nor digits.
constexpr std::array<std::pair<int, int>, 36> KeyTable{{
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},          {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},     {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},         {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},      {Qt::Key_PageUp, VK_PRIOR},     {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},          {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},            {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},    {Qt::Key_Delete, VK_DELETE},    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_Semicolon, VK_OEM_1},  {Qt::Key_Equal, VK_OEM_PLUS},   {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},  {Qt::Key_Minus, VK_OEM_MINUS},  {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},      {Qt::Key_Question, VK_OEM_2},   {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Less, VK_OEM_COMMA},   {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Asterisk, 0x6A},       {Qt::Key_Clear, 0x0C},          {Qt::Key_Pause, 0x13},
}};

int VirtualKeyOf(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + (qtKey - Qt::Key_F1);
    for (const auto &[qt, vk] : KeyTable)
        if (qt == qtKey)
            return vk;
    return 0;
}

}  // namespace

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

Qt::KeyboardModifiers ModifiersOf(TShiftState shift) {
    Qt::KeyboardModifiers modifiers;
    if (shift & ssShift)
        modifiers |= Qt::ShiftModifier;
    if (shift & ssAlt)
        modifiers |= Qt::AltModifier;
    if (shift & ssCtrl)
        modifiers |= Qt::ControlModifier;
    return modifiers;
}

int QtKeyOf(int virtualKey) {
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return virtualKey;
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12)
        return Qt::Key_F1 + (virtualKey - VK_F1);
    for (const auto &[qt, vk] : KeyTable)
        if (vk == virtualKey)
            return qt;
    return 0;
}

TKeySplit SplitKeyEvent(const QKeyEvent *event) {
    TKeySplit split;
    const int qtKey = event->key();
    split.Key = VirtualKeyOf(qtKey);
    split.Shift = ShiftStateOf(event->modifiers());
    if (qtKey == Qt::Key_Backtab)
        split.Shift |= ssShift;
    // Alt combinations are menu keys: they type nothing.
    if (split.Shift & ssAlt)
        return split;
    switch (split.Key) {
    case VK_RETURN: split.Char = QChar(13); return split;
    case VK_ESCAPE: split.Char = QChar(27); return split;
    case VK_BACK: split.Char = QChar(8); return split;
    case VK_TAB: split.Char = (split.Shift & ssCtrl) ? QChar() : QChar(9); return split;
    default: break;
    }
    if (split.Shift & ssCtrl) {
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
            split.Char = QChar(qtKey - Qt::Key_A + 1);
        return split;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127)
        split.Char = text.at(0);
    return split;
}
