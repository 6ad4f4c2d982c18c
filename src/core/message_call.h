#pragma once
// The one way core shows a message. Once the message dialog is installed (the controls layer
// does it at start-up) the call goes to it; until then it goes to the message-dialog hook of
// the seams (tests script the answer there), and without a hook nothing is shown and the
// answer is mrNone.

#include "platform/ui/seams.h"

#include <QString>

TModalResult QuorMessageDlgCall(const QString &Text, const QString &Caption, TMsgDlgType Type,
                                TMsgDlgButtons Buttons, TMsgDlgBtn Default = mbOK);

// The dialog that QuorMessageDlgCall reaches; nullptr uninstalls it. Returns the one it replaces.
using TMessageDlgFunction = TModalResult (*)(const QString &Text, const QString &Caption, TMsgDlgType Type,
                                             TMsgDlgButtons Buttons, TMsgDlgBtn Default);
TMessageDlgFunction SetMessageDlgFunction(TMessageDlgFunction function);
