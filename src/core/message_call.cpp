#include "core/message_call.h"

#include <utility>

namespace {

TMessageDlgFunction &DialogSlot() {
    static TMessageDlgFunction function = nullptr;
    return function;
}

}  // namespace

TMessageDlgFunction SetMessageDlgFunction(TMessageDlgFunction function) {
    return std::exchange(DialogSlot(), function);
}

TModalResult QuorMessageDlgCall(const QString &Text, const QString &Caption, TMsgDlgType Type,
                                TMsgDlgButtons Buttons, TMsgDlgBtn Default) {
    if (const TMessageDlgFunction dialog = DialogSlot())
        return dialog(Text, Caption, Type, Buttons, Default);
    const TMessageDlgHook &hook = MessageDlgHook();
    if (!hook)
        return mrNone;
    return hook(TMessageDlgCall{Text, Caption, Type, Buttons, Default});
}
