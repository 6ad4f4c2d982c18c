#pragma once
// The one way core shows a message until the message dialog exists: the call goes to the
// message-dialog hook of the seams (tests script the answer there). Without a hook nothing
// is shown and the answer is mrNone. The message dialog plugs in here when it is built.

#include "platform/ui/seams.h"

#include <QString>

TModalResult QuorMessageDlgCall(const QString &Text, const QString &Caption, TMsgDlgType Type,
                                TMsgDlgButtons Buttons, TMsgDlgBtn Default = mbOK);
