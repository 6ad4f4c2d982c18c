#include "core/message_call.h"

TModalResult QuorMessageDlgCall(const QString &Text, const QString &Caption, TMsgDlgType Type,
                                TMsgDlgButtons Buttons, TMsgDlgBtn Default) {
    const TMessageDlgHook &hook = MessageDlgHook();
    if (!hook)
        return mrNone;
    return hook(TMessageDlgCall{Text, Caption, Type, Buttons, Default});
}
